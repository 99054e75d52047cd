// Static models: radar icons and compass, ring markers, skill and item pickups.
#pragma once

#include "tools/make-data-tree/tree.hpp"

namespace datatree {

void addProps(Tree& tree);

}  // namespace datatree
