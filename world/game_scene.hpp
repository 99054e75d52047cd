// The game scene.
#pragma once

bool RunGameScene();
