// The room grid and the vertex templates, cell by cell and vertex by vertex against literal tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/room_grid.hpp"
#include "platform/vertex_templates.hpp"

namespace {

// Compares the game's constant tables with copies written out or computed here, so that an
// accidental edit of a single value is reported with its place. The room grid is checked by row
// and column and once as flat memory. The vertex tests build lists of expected vertices and hand
// them to one shared comparison, which takes its length from the expected list and uses exact
// float equality. No state is shared between the tests.
TEST(RoomGrid, EveryCellHoldsItsRoom) {
  const int grid[10][11] = {
      {55, 100, 100, 100, 100, 100, 100, 54, 53, 52, 51},
      {100, 100, 100, 100, 100, 38, 35, 45, 100, 100, 50},
      {100, 100, 100, 42, 40, 37, 34, 44, 47, 48, 49},
      {100, 100, 100, 41, 39, 36, 33, 43, 46, 32, 100},
      {17, 16, 100, 11, 10, 25, 22, 28, 100, 31, 100},
      {15, 14, 13, 12, 9, 24, 21, 27, 29, 30, 100},
      {19, 18, 6, 7, 8, 23, 20, 26, 100, 100, 100},
      {100, 100, 5, 100, 100, 100, 100, 100, 100, 100, 100},
      {100, 100, 4, 100, 100, 100, 100, 100, 100, 100, 100},
      {1, 2, 3, 100, 100, 100, 100, 100, 100, 100, 100},
  };
  // The loops below use 10 and 11 as literals, so a grid of another size must end the test before
  // they index it.
  ASSERT_EQ(kGridRows, 10);
  ASSERT_EQ(kGridColumns, 11);
  EXPECT_EQ(kNoRoom, 100);
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 11; ++column) {
      EXPECT_EQ(RoomGrid[row][column], grid[row][column]) << "row " << row << ", column " << column;
    }
  // Code that walks the grid as one array relies on rows lying one after another: row 9, column 0
  // is cell 9 * 11 + 0 = 99.
  const int8_t* cells = &RoomGrid[0][0];
  EXPECT_EQ(cells[99], 1);  // row 9, column 0
  EXPECT_EQ(cells[0], 55);
}

// A vertex as the tables list it: position and texture coordinates (the normal is always +z).
struct V {
  float x, y, z, u, v;
};

void ExpectVertices(const std::string& name, const Vertex* got, const std::vector<V>& want) {
  // The template arrives as a bare pointer without a length, so the expected list must not be
  // longer than the template.
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(name + " vertex " + std::to_string(i));
    const Vertex& g = got[i];
    const V& w = want[i];
    EXPECT_EQ(g.x, w.x);
    EXPECT_EQ(g.y, w.y);
    EXPECT_EQ(g.z, w.z);
    EXPECT_EQ(g.nx, 0.0f);
    EXPECT_EQ(g.ny, 0.0f);
    EXPECT_EQ(g.nz, 1.0f);
    EXPECT_EQ(g.u, w.u);
    EXPECT_EQ(g.v, w.v);
  }
}

// h is half the side: 0.05 gives a square from -0.05 to 0.05. The corners run right top, right
// bottom, left top, left bottom, and v grows downwards.
std::vector<V> Square(float h) {
  return {{h, h, 0, 0.98f, 0.02f}, {h, -h, 0, 0.98f, 0.98f}, {-h, h, 0, 0.02f, 0.02f}, {-h, -h, 0, 0.02f, 0.98f}};
}

// The cross is four squares of four vertices around the origin. Each puts texture corner (0.98,
// 0.98) at the centre and (0.01, 0.01) at its outer corner, so neighbours mirror each other.
TEST(VertexTemplates, SquaresGroundQuadTriangleAndCross) {
  const struct {
    const char* name;
    const Vertex* got;
    std::vector<V> want;
  } cases[] = {
      {"SquareVerts005", SquareVerts005, Square(0.05f)},
      {"SquareVerts02", SquareVerts02, Square(0.2f)},
      {"SquareVerts04", SquareVerts04, Square(0.4f)},
      {"SquareVerts07", SquareVerts07, Square(0.7f)},
      {"SquareVerts10", SquareVerts10, Square(1.0f)},
      {"SquareVerts15", SquareVerts15, Square(1.5f)},
      {"GroundQuadVerts",
       GroundQuadVerts,
       {{1, 0, 1, 0.98f, 0.02f}, {1, 0, -1, 0.98f, 0.98f}, {-1, 0, 1, 0.02f, 0.02f}, {-1, 0, -1, 0.02f, 0.98f}}},
      {"TriangleVerts", TriangleVerts, {{0, 0.2f, 0, 0.5f, 0.02f}, {0.1f, -0.2f, 0, 0.98f, 0.98f}, {-0.1f, -0.3f, 0, 0.02f, 0.98f}}},
      {"CrossVerts04",
       CrossVerts04,
       {{0.4f, 0.4f, 0, 0.01f, 0.01f},  {0.4f, 0, 0, 0.01f, 0.98f},    {0, 0.4f, 0, 0.98f, 0.01f},
        {0, 0, 0, 0.98f, 0.98f},        {0.4f, 0, 0, 0.01f, 0.98f},    {0.4f, -0.4f, 0, 0.01f, 0.01f},
        {0, 0, 0, 0.98f, 0.98f},        {0, -0.4f, 0, 0.98f, 0.01f},   {0, 0.4f, 0, 0.98f, 0.01f},
        {0, 0, 0, 0.98f, 0.98f},        {-0.4f, 0.4f, 0, 0.01f, 0.01f}, {-0.4f, 0, 0, 0.01f, 0.98f},
        {0, 0, 0, 0.98f, 0.98f},        {0, -0.4f, 0, 0.98f, 0.01f},   {-0.4f, 0, 0, 0.01f, 0.98f},
        {-0.4f, -0.4f, 0, 0.01f, 0.01f}}},
  };
  for (const auto& c : cases) ExpectVertices(c.name, c.got, c.want);
}

TEST(VertexTemplates, RibbonRowsAndBands) {
  // Row k at height 0.5 k: left vertex 2k, right vertex 2k + 1.
  const float rowV[11] = {0.98f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.02f};
  // The pattern repeats every four rows and runs back and forth without a jump: rows 0 to 4 get
  // 0.98, 0.5, 0.02, 0.5, 0.98, and row 10 gets entry 10 % 4 = 2, which is 0.02.
  const float bandV[4] = {0.98f, 0.5f, 0.02f, 0.5f};
  const float heights[11] = {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5};
  std::vector<V> ribbon, bands;
  for (int k = 0; k < 11; ++k) {
    ribbon.push_back({-0.5f, heights[k], 0, 0.98f, rowV[k]});
    ribbon.push_back({0.5f, heights[k], 0, 0.02f, rowV[k]});
    bands.push_back({-0.5f, heights[k], 0, 0.98f, bandV[k % 4]});
    bands.push_back({0.5f, heights[k], 0, 0.02f, bandV[k % 4]});
  }
  ExpectVertices("RibbonVerts", RibbonVerts, ribbon);
  ExpectVertices("RibbonBandVerts", RibbonBandVerts, bands);
  for (int i = 0; i < 22; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RibbonPositions[i].x, ribbon[static_cast<size_t>(i)].x);
    EXPECT_EQ(RibbonPositions[i].y, ribbon[static_cast<size_t>(i)].y);
    EXPECT_EQ(RibbonPositions[i].z, 0.0f);
  }
}

// Pair k is vertex 2k on the upper ring, radius 1 at height 1, and 2k + 1 on the lower ring,
// radius 0.5 at height 0. Pairs are 30 degrees apart, so pair 12 repeats pair 0. The u values
// repeat every four pairs, and as 12 is a multiple of 4 the texture meets itself at the seam.
TEST(VertexTemplates, ConeRingsCloseAtPairTwelve) {
  const std::vector<V> cone = {
      {0.86f, 1, -0.5f, 0.98f, 0.02f},  {0.43f, 0, -0.25f, 0.98f, 0.98f}, {0.5f, 1, -0.86f, 0.5f, 0.02f},
      {0.25f, 0, -0.43f, 0.5f, 0.98f},  {0, 1, -1, 0.02f, 0.02f},         {0, 0, -0.5f, 0.02f, 0.98f},
      {-0.5f, 1, -0.86f, 0.5f, 0.02f},  {-0.25f, 0, -0.43f, 0.5f, 0.98f}, {-0.86f, 1, -0.5f, 0.98f, 0.02f},
      {-0.43f, 0, -0.25f, 0.98f, 0.98f}, {-1, 1, 0, 0.5f, 0.02f},         {-0.5f, 0, 0, 0.5f, 0.98f},
      {-0.86f, 1, 0.5f, 0.02f, 0.02f},  {-0.43f, 0, 0.25f, 0.02f, 0.98f}, {-0.5f, 1, 0.86f, 0.5f, 0.02f},
      {-0.25f, 0, 0.43f, 0.5f, 0.98f},  {0, 1, 1, 0.98f, 0.02f},          {0, 0, 0.5f, 0.98f, 0.98f},
      {0.5f, 1, 0.86f, 0.5f, 0.02f},    {0.25f, 0, 0.43f, 0.5f, 0.98f},   {0.86f, 1, 0.5f, 0.02f, 0.02f},
      {0.43f, 0, 0.25f, 0.02f, 0.98f},  {1, 1, 0, 0.5f, 0.02f},           {0.5f, 0, 0, 0.5f, 0.98f},
      {0.86f, 1, -0.5f, 0.98f, 0.02f},  {0.43f, 0, -0.25f, 0.98f, 0.98f},
  };
  ExpectVertices("ConeVerts", ConeVerts, cone);
}

}  // namespace
