// Stand-ins for the platform pieces the picture code uses, for as long as the game library does
// not define them; weak, so the game's own definitions take their place once they exist.
#include "story/picture_deps.hpp"

__attribute__((weak)) host::Window g_hWnd;
__attribute__((weak)) void ReadInput() {}
