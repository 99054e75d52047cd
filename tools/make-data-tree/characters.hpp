// The heroine, the eight enemy kinds and their model shadows: box-limbed rigs facing −z, keyed over
// every time range the fighters' states and motions play.
#pragma once

#include <string>

#include "tools/make-data-tree/model.hpp"
#include "tools/make-data-tree/tree.hpp"

namespace datatree {

// Colours of one copy of the heroine's body (the model, her shadow, the actors of the event sets).
struct HeroinePalette {
  Rgb skin{240, 200, 170}, torso{220, 80, 120}, legs{60, 60, 140}, feet{80, 50, 30}, blade{250, 250, 200};
  bool shadow = false;  // black, half transparent, no emissive colour
};

// Her joint hierarchy at rest, rooted at `Hips`; every frame, mesh and material name starts with
// `prefix`. Children are listed in the order that gives her joints their numbers.
Frame heroineHierarchy(const std::string& prefix, const HeroinePalette& palette);

AnimatedModel heroineModel(const HeroinePalette& palette);
AnimatedModel enemyModel(int kind, bool shadow);

void addCharacters(Tree& tree);

}  // namespace datatree
