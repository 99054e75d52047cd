// Every BMP file of the tree: the 36 textures, the two sprites, the pictures of the picture scenes
// and the textures named inside model files.
#pragma once

#include "tools/make-data-tree/bitmap.hpp"
#include "tools/make-data-tree/tree.hpp"

namespace datatree {

void addTextures(Tree& tree);
void addSprites(Tree& tree);
void addScenePictures(Tree& tree);
void addModelTextures(Tree& tree);

// Colour of each character: the heroine (index 0) and the enemy kinds 0 to 7 (indexes 1 to 8). Faces,
// models and radar markers share them so that a kind is recognisable everywhere.
extern const Rgb kCharacterColours[9];

}  // namespace datatree
