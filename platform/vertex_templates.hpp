// The fixed shapes every effect element is drawn from: squares, a cross, a triangle, a ground
// quad, the ribbon and the cone. Each is one triangle strip; elements draw their own copies.
#pragma once

// An untransformed vertex in the immediate-mode device's layout: position, normal, texture.
struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(Vertex) == 32);

struct VertexPosition {
  float x, y, z;
};
static_assert(sizeof(VertexPosition) == 12);

extern const Vertex SquareVerts005[4];
extern const Vertex SquareVerts02[4];
extern const Vertex SquareVerts04[4];
extern const Vertex SquareVerts07[4];
extern const Vertex SquareVerts10[4];
extern const Vertex SquareVerts15[4];
extern const Vertex GroundQuadVerts[4];
extern const Vertex TriangleVerts[3];
extern const Vertex CrossVerts04[16];
extern const VertexPosition RibbonPositions[22];
extern const Vertex RibbonVerts[22];
extern const Vertex RibbonBandVerts[22];
extern const Vertex ConeVerts[26];
