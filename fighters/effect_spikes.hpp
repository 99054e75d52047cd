// Crystal spikes (slot 53) and ice spikes (slots 82 to 85): four ice spikes grow out of the
// ground one after the other among rising glitter and hit the enemies close to them.
#pragma once

#include "platform/vertex_templates.hpp"

// Five triangles (apex first) sharing the apex (0, 3, 0) over a pentagon of radius about 0.6.
extern const VertexPosition SpikeTriangles[5][3];
// The fixed apexes of spikes 2 to 4.
extern const VertexPosition SpikeApexes[3];

// Where each effect's slot frame stands in the scene, taken at its start.
extern float g_CrystalSpikeOrigin[3];
extern float g_IceSpikeOrigins[4][3];
