#include "world/camera.hpp"

CameraBody g_CameraBody;
int32_t g_FirstPersonView;
