// The room grid and the vertex templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/room_grid.hpp"
#include "platform/vertex_templates.hpp"

namespace {

TEST(RoomGrid, HoldsEveryRoomOnceAndNoRoomElsewhere) {
  std::vector<int> seen(56, 0);
  int empty = 0;
  for (const auto& row : RoomGrid)
    for (int8_t cell : row) {
      if (cell == kNoRoom) {
        ++empty;
        continue;
      }
      ASSERT_GE(cell, 1);
      ASSERT_LE(cell, 55);
      ++seen[cell];
    }
  EXPECT_EQ(empty, 55);
  for (int room = 1; room <= 55; ++room) EXPECT_EQ(seen[room], 1) << "room " << room;
  const int8_t* cells = &RoomGrid[0][0];
  EXPECT_EQ(cells[99], 1);   // row 9, column 0
  EXPECT_EQ(cells[0], 55);
}

bool Same(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v && a.nx == b.nx &&
         a.ny == b.ny && a.nz == b.nz;
}

TEST(VertexTemplates, ShapesCloseAndFaceForward) {
  // The ribbon's top row is a full width, like every other row.
  EXPECT_EQ(RibbonPositions[20].x, -0.5f);
  EXPECT_EQ(RibbonPositions[20].y, 5.0f);
  EXPECT_EQ(RibbonPositions[21].x, 0.5f);
  EXPECT_EQ(RibbonVerts[21].y, 5.0f);
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(RibbonVerts[i].x, RibbonPositions[i].x) << i;
    EXPECT_EQ(RibbonBandVerts[i].y, RibbonPositions[i].y) << i;
  }
  EXPECT_EQ(RibbonVerts[2].v, 0.9f);
  EXPECT_EQ(RibbonVerts[20].v, 0.02f);
  EXPECT_EQ(RibbonBandVerts[6].v, 0.5f);  // row 3
  EXPECT_EQ(RibbonBandVerts[8].v, 0.98f); // row 4
  // Both rings of the cone close.
  EXPECT_TRUE(Same(ConeVerts[24], ConeVerts[0]));
  EXPECT_TRUE(Same(ConeVerts[25], ConeVerts[1]));
  EXPECT_EQ(TriangleVerts[2].y, -0.3f);
  EXPECT_EQ(SquareVerts15[1].x, 1.5f);
  EXPECT_EQ(SquareVerts15[1].y, -1.5f);
  EXPECT_EQ(SquareVerts005[2].u, 0.02f);  // mirrored in x
  for (const Vertex* t : {SquareVerts005, SquareVerts02, SquareVerts04, SquareVerts07, SquareVerts10,
                          SquareVerts15, GroundQuadVerts})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i].nz, 1.0f);
  for (const Vertex& v : CrossVerts04) EXPECT_EQ(v.nz, 1.0f);
  for (const Vertex& v : ConeVerts) EXPECT_EQ(v.nz, 1.0f);
}

}  // namespace
