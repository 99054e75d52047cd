// The developer's frame-rate meter: hold F to measure rendered frames per second, release it
// to see the best and worst whole second.
#pragma once

// Once per rendered frame of a 3D scene, right after the render.
void UpdateFpsMeter();

// Draws the meter's result at (0, 0) on the primary surface with the default font and colours.
void DrawFpsMeterText(const char* text, int length);
