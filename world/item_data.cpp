#include "world/item_data.hpp"

ItemData g_ItemData;
