// The world map: which room lies in which cell of an 11-by-10 grid.
#pragma once

#include <cstdint>

constexpr int kGridRows = 10;
constexpr int kGridColumns = 11;
constexpr int8_t kNoRoom = 100;

// Row 0 first; a cell's index is row * 11 + column. Rooms 1 to 55 once each, 100 elsewhere.
extern const int8_t RoomGrid[kGridRows][kGridColumns];
