// Turns as the game writes them, in degrees, made into the radians the scene takes.
#pragma once

#include "host/scene/scene.hpp"

inline constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

// Sets the frame's turn per scene move to `degrees` about its own y axis.
inline void SpinAboutOwnY(const host::scene::Frame& frame, float degrees) {
  frame.setRotation(frame, {0.0f, 1.0f, 0.0f}, degrees * kRadiansPerDegree);
}
