// Jumps from play straight into a story event or a closing scene, for looking at them without
// playing to them.
#pragma once

namespace replay {

// From the game scene: enters the room event n (0 to 10) belongs to with the story state the
// event follows. A first visit starts events 2, 3, 5 and 10 as play does; the others are started
// directly once the room is entered. False for a number outside 0 to 10.
bool jumpToEvent(int n);
// From the game scene: goes straight to one of the scenes that close a game, 3 (game over), 4 (the
// ending) or 5 (the clear results). False for any other number.
bool jumpToScene(int n);

}  // namespace replay
