/*
 * Maps each scene number to its function; entry order must match g_Scene's values.
 */
#include "platform/scene_table.hpp"

#include "story/scenes.hpp"
#include "world/game_scene.hpp"

const SceneFunction SceneTable[7] = {
    RunTitleScene, RunGameScene, RunEventScene, RunGameOverScene, RunEndingScene, RunResultsScene, RunDoorScene,
};

int32_t g_Scene;
