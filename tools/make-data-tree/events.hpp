// Event sets (a camera circling an actor, and the flattened shadow set loaded beside it) and door
// sets (a door that swings open in front of a dolly camera).
#pragma once

#include "tools/make-data-tree/model.hpp"
#include "tools/make-data-tree/tree.hpp"

namespace datatree {

AnimatedModel eventMainSet(int event);
AnimatedModel eventFlatSet(int number);  // event_s_<number>, 1 to 10
AnimatedModel doorSet(int door);

void addEventSets(Tree& tree);
void addDoorSets(Tree& tree);

}  // namespace datatree
