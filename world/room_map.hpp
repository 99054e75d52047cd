// The room's map meshes: the drawn room on g_MapRoot, its radar copy on g_RadarFrame, the
// invisible collision meshes of fighters ("_j") and camera ("_c") that feed the face lists,
// the two light maps and the overlay of a sealed room. The frames are made once per run.
#pragma once

#include "world/map_objects.hpp"

constexpr int kMapCount = 55;       // one row per room, row = room id - 1
constexpr int kMapNameTables = 7;   // room, _j, _c, _a, _m, _n, _v
constexpr int kMapNameSize = 32;

// The map file name of a table and row: table 0 the room ("obj/map/01" .. "obj/map/54",
// "obj/map/p" for the practice room), 1 "_j", 2 "_c", 3 "_a" (light map 1), 4 "_m" (light map
// 0), 5 "_n" (overlay), 6 "_v" (radar copy). Null outside the tables.
const char* MapFileName(int table, int mapIndex);

// Makes g_MapRoot, g_OverlayFrame and g_RadarFrame (and with the option lightmap the two
// light-map frames and the compass on the radar) under g_WorldFrame. False at the first failure.
bool CreateMapFrames();
// Replaces every mesh of the previous room by those of room mapIndex + 1 and rebuilds the face
// lists. False at the first failing step (what was replaced stays, the rest keeps the previous
// room's), or for an index outside the table.
bool LoadRoomMap(int mapIndex);
// Removes the overlay and, if the room is sealed, loads its own with black texels left out.
bool LoadRoomOverlay(int mapIndex);
// Replaces both light-map meshes (light map 0 from "_m", light map 1 from "_a").
bool LoadLightMaps(int mapIndex);
