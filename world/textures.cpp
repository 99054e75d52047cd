#include "world/resources.hpp"

TextureEntry g_Textures[kTextureCount];
