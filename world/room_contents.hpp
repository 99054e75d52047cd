// Room contents: the enemies and pickups each room holds by visit, difficulty and story.
#pragma once

// Places the current room's pickups, then its enemies in slots 1 to 3, all facing the heroine.
void PopulateRoom();
