// The option file, the shipped combo recordings, and the fixture variants tests copy over them.
#pragma once

#include <string>
#include <vector>

#include "tools/make-data-tree/tree.hpp"

namespace datatree {

void addDataFiles(Tree& tree);

// Fixture variants, by name ("itm-progress", "combo-noterm", "opt-case", ...); they are never part of
// the tree. The names are those the tests use.
struct Fixture {
  std::string name;
  std::string bytes;
};
std::vector<Fixture> fixtures();

}  // namespace datatree
