// The whole tree in a fixed order, and the folders the game expects even when empty.
#pragma once

#include <string>
#include <vector>

#include "tools/make-data-tree/tree.hpp"

namespace datatree {

Tree buildTree();

// Folders that must exist although the tree ships nothing else in them ("dat" holds the option
// file, "combo" the recordings; the game creates neither).
std::vector<std::string> requiredFolders();

}  // namespace datatree
