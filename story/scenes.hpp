// The scenes of the story: title, event cut-scenes, game over, ending, clear results, doors.
#pragma once

bool RunTitleScene();
bool RunEventScene();
bool RunGameOverScene();
bool RunEndingScene();
bool RunResultsScene();
bool RunDoorScene();
