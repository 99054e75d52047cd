// The event (cut-scene) engine.
#pragma once

// Starts event n (0..10) and switches to the event scene.
bool StartEvent(int n);
