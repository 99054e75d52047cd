// The scenes of the story: title, event cut-scenes, game over, ending, clear results, doors.
#pragma once

bool RunTitleScene();
bool RunEventScene();
bool RunGameOverScene();
bool RunEndingScene();
bool RunResultsScene();
bool RunDoorScene();

// Switches to the door scene and loads door d (0..4); false at the first failing load.
bool StartDoorScene(int d);
