#include "platform/vertex_templates.hpp"

namespace {

// Every template faces +z.
constexpr Vertex V(float x, float y, float z, float u, float v) { return {x, y, z, 0.0f, 0.0f, 1.0f, u, v}; }

// The texture is mirrored in x on purpose: u runs from 0.98 at +x to 0.02 at -x.
#define SQUARE(h) \
  { V(h, h, 0.0f, 0.98f, 0.02f), V(h, -(h), 0.0f, 0.98f, 0.98f), V(-(h), h, 0.0f, 0.02f, 0.02f), \
    V(-(h), -(h), 0.0f, 0.02f, 0.98f) }

// The ribbon: rows k = 0..10 at y = 0.5k, the left vertex 2k at x = -0.5, the right one at +0.5.
#define RIBBON_ROW(k, v) V(-0.5f, 0.5f * (k), 0.0f, 0.98f, v), V(0.5f, 0.5f * (k), 0.0f, 0.02f, v)

}  // namespace

const Vertex SquareVerts005[4] = SQUARE(0.05f);
const Vertex SquareVerts02[4] = SQUARE(0.2f);
const Vertex SquareVerts04[4] = SQUARE(0.4f);
const Vertex SquareVerts07[4] = SQUARE(0.7f);
const Vertex SquareVerts10[4] = SQUARE(1.0f);
const Vertex SquareVerts15[4] = SQUARE(1.5f);

const Vertex GroundQuadVerts[4] = {
    V(1.0f, 0.0f, 1.0f, 0.98f, 0.02f),
    V(1.0f, 0.0f, -1.0f, 0.98f, 0.98f),
    V(-1.0f, 0.0f, 1.0f, 0.02f, 0.02f),
    V(-1.0f, 0.0f, -1.0f, 0.02f, 0.98f),
};

// Vertex 2 sits at -0.3, lower than vertex 1: the shape is deliberately lopsided.
const Vertex TriangleVerts[3] = {
    V(0.0f, 0.2f, 0.0f, 0.5f, 0.02f),
    V(0.1f, -0.2f, 0.0f, 0.98f, 0.98f),
    V(-0.1f, -0.3f, 0.0f, 0.02f, 0.98f),
};

const Vertex CrossVerts04[16] = {
    V(0.4f, 0.4f, 0.0f, 0.01f, 0.01f),  V(0.4f, 0.0f, 0.0f, 0.01f, 0.98f),
    V(0.0f, 0.4f, 0.0f, 0.98f, 0.01f),  V(0.0f, 0.0f, 0.0f, 0.98f, 0.98f),
    V(0.4f, 0.0f, 0.0f, 0.01f, 0.98f),  V(0.4f, -0.4f, 0.0f, 0.01f, 0.01f),
    V(0.0f, 0.0f, 0.0f, 0.98f, 0.98f),  V(0.0f, -0.4f, 0.0f, 0.98f, 0.01f),
    V(0.0f, 0.4f, 0.0f, 0.98f, 0.01f),  V(0.0f, 0.0f, 0.0f, 0.98f, 0.98f),
    V(-0.4f, 0.4f, 0.0f, 0.01f, 0.01f), V(-0.4f, 0.0f, 0.0f, 0.01f, 0.98f),
    V(0.0f, 0.0f, 0.0f, 0.98f, 0.98f),  V(0.0f, -0.4f, 0.0f, 0.98f, 0.01f),
    V(-0.4f, 0.0f, 0.0f, 0.01f, 0.98f), V(-0.4f, -0.4f, 0.0f, 0.01f, 0.01f),
};

const VertexPosition RibbonPositions[22] = {
    {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
    {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {-0.5f, 1.5f, 0.0f}, {0.5f, 1.5f, 0.0f},
    {-0.5f, 2.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, {-0.5f, 2.5f, 0.0f}, {0.5f, 2.5f, 0.0f},
    {-0.5f, 3.0f, 0.0f}, {0.5f, 3.0f, 0.0f}, {-0.5f, 3.5f, 0.0f}, {0.5f, 3.5f, 0.0f},
    {-0.5f, 4.0f, 0.0f}, {0.5f, 4.0f, 0.0f}, {-0.5f, 4.5f, 0.0f}, {0.5f, 4.5f, 0.0f},
    {-0.5f, 5.0f, 0.0f}, {0.5f, 5.0f, 0.0f},
};

// The texture spans the ribbon once, its top edge at the ribbon's top.
const Vertex RibbonVerts[22] = {
    RIBBON_ROW(0, 0.98f), RIBBON_ROW(1, 0.9f), RIBBON_ROW(2, 0.8f), RIBBON_ROW(3, 0.7f),
    RIBBON_ROW(4, 0.6f),  RIBBON_ROW(5, 0.5f), RIBBON_ROW(6, 0.4f), RIBBON_ROW(7, 0.3f),
    RIBBON_ROW(8, 0.2f),  RIBBON_ROW(9, 0.1f), RIBBON_ROW(10, 0.02f),
};

// The texture runs up and down in bands of two rows.
const Vertex RibbonBandVerts[22] = {
    RIBBON_ROW(0, 0.98f), RIBBON_ROW(1, 0.5f), RIBBON_ROW(2, 0.02f), RIBBON_ROW(3, 0.5f),
    RIBBON_ROW(4, 0.98f), RIBBON_ROW(5, 0.5f), RIBBON_ROW(6, 0.02f), RIBBON_ROW(7, 0.5f),
    RIBBON_ROW(8, 0.98f), RIBBON_ROW(9, 0.5f), RIBBON_ROW(10, 0.02f),
};

// Twelve segments, top ring radius 1 at y = 1, bottom ring 0.5 at y = 0; the cosines and sines
// are written 0.5 and 0.86 as the shape was designed, and the last pair repeats the first.
const Vertex ConeVerts[26] = {
    V(0.86f, 1.0f, -0.5f, 0.98f, 0.02f),  V(0.43f, 0.0f, -0.25f, 0.98f, 0.98f),
    V(0.5f, 1.0f, -0.86f, 0.5f, 0.02f),   V(0.25f, 0.0f, -0.43f, 0.5f, 0.98f),
    V(0.0f, 1.0f, -1.0f, 0.02f, 0.02f),   V(0.0f, 0.0f, -0.5f, 0.02f, 0.98f),
    V(-0.5f, 1.0f, -0.86f, 0.5f, 0.02f),  V(-0.25f, 0.0f, -0.43f, 0.5f, 0.98f),
    V(-0.86f, 1.0f, -0.5f, 0.98f, 0.02f), V(-0.43f, 0.0f, -0.25f, 0.98f, 0.98f),
    V(-1.0f, 1.0f, 0.0f, 0.5f, 0.02f),    V(-0.5f, 0.0f, 0.0f, 0.5f, 0.98f),
    V(-0.86f, 1.0f, 0.5f, 0.02f, 0.02f),  V(-0.43f, 0.0f, 0.25f, 0.02f, 0.98f),
    V(-0.5f, 1.0f, 0.86f, 0.5f, 0.02f),   V(-0.25f, 0.0f, 0.43f, 0.5f, 0.98f),
    V(0.0f, 1.0f, 1.0f, 0.98f, 0.02f),    V(0.0f, 0.0f, 0.5f, 0.98f, 0.98f),
    V(0.5f, 1.0f, 0.86f, 0.5f, 0.02f),    V(0.25f, 0.0f, 0.43f, 0.5f, 0.98f),
    V(0.86f, 1.0f, 0.5f, 0.02f, 0.02f),   V(0.43f, 0.0f, 0.25f, 0.02f, 0.98f),
    V(1.0f, 1.0f, 0.0f, 0.5f, 0.02f),     V(0.5f, 0.0f, 0.0f, 0.5f, 0.98f),
    V(0.86f, 1.0f, -0.5f, 0.98f, 0.02f),  V(0.43f, 0.0f, -0.25f, 0.98f, 0.98f),
};
