/*
 * Passes one Tree by reference through the add function of each content group and returns it
 * filled; main writes that object out and prints the manifest from it too, so both describe the
 * same files.
 */
#include "tools/make-data-tree/generate.hpp"

#include "tools/make-data-tree/characters.hpp"
#include "tools/make-data-tree/data_files.hpp"
#include "tools/make-data-tree/events.hpp"
#include "tools/make-data-tree/pictures.hpp"
#include "tools/make-data-tree/props.hpp"
#include "tools/make-data-tree/rooms.hpp"
#include "tools/make-data-tree/sounds.hpp"

namespace datatree {

Tree buildTree() {
  Tree tree;
  addDataFiles(tree);
  addSounds(tree);
  addMusic(tree);
  addScenePictures(tree);
  addTextures(tree);
  addSprites(tree);
  addModelTextures(tree);
  addCharacters(tree);
  addProps(tree);
  addRooms(tree);
  addEventSets(tree);
  addDoorSets(tree);
  return tree;
}

std::vector<std::string> requiredFolders() { return {"dat", "combo"}; }

}  // namespace datatree
