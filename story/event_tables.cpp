// The step tables of the eleven event scripts. Rows: Hold(added, K, caption, from, to, advance
// frame[, time on advancing]), Loop(added, V, K, ...), Jump(added, K, V, ...). Special rows are
// run by the script's own code (event_scripts_*.cpp).
#include <iterator>

#include "story/event_script.hpp"

const ScriptForm EventForms[kEventCount] = {
    {0.06f, 1.0f, 14, true, 4},      {0.05f, 2.0f, 6, true, 4},      {0.03f, 1.0f, 33, true, 4},
    {0.05f, kNoFloor, 21, true, 4},  {0.05f, 1.0f, 5, false, 4},     {0.06f, kNoFloor, 24, true, 4},
    {0.07f, 1.0f, 15, true, 4},      {0.04f, 1.0f, 5, false, 1},     {0.03f, 1.0f, 3, false, 4},
    {0.05f, kNoFloor, 21, false, 4}, {0.06f, kNoFloor, 8, true, 4},
};

namespace {

// The opening: a prologue on black (0), the fall (5) and the landing (13) are special.
const ScriptStep kEvent0[] = {
    Special(),
    Hold(0, 6, 14, 21, 119, 161),  // with -0.03 per tick while the time is below 2
    Hold(0, 6, 15, 21, 119, 161),
    Jump(0, 12, 16, 16, 21, 119, 161),
    Hold(0, 17, 17, 21, 119, 161),
    Special(),
    Hold(0, 58, 20, 21, 119, 161),
    Hold(0, 60, 21, 21, 119, 161),
    Hold(0, 60, 22, 21, 119, 161),
    Hold(0, 61, 23, 21, 119, 161),
    Hold(0, 63, 24, 21, 119, 161),
    Hold(0, 65, 25, 21, 119, 161),
    Hold(0, 67, 26, 21, 119, 161),
    Special(),
    Last(),
};

const ScriptStep kEvent1[] = {
    OpenSet(2),
    Loop(0, 2, 4, 27, 21, 139, 181),
    Loop(0, 2, 4, 28, 21, 159, 201),
    Loop(0, 2, 4, 29, 21, 139, 181),
    Hold(0, 5, 17, 21, 119, 161, 6),
    Special(),
    Last(),
};

const ScriptStep kEvent2[] = {
    OpenAdd(0.09f),
    Hold(0.09f, 19, 30, 41, 159, 201, 27),
    Hold(0, 29, 31, 21, 139, 181, 31),
    Hold(-0.01f, 33, 78, 21, 179, 221, 27),
    Hold(0, 29, 32, 21, 139, 181, 27),
    Hold(0, 29, 33, 21, 139, 181),
    Hold(0.02f, 33, 34, 21, 139, 181, 38),
    Hold(0.02f, 41, 35, 21, 179, 221),
    Hold(0.02f, 43, 36, 21, 179, 221, 27),
    Hold(0, 29, 37, 21, 179, 221, 27),
    Hold(0, 29, 38, 21, 139, 181, 27),
    Hold(0, 29, 39, 21, 139, 181, 27),
    Hold(0, 29, 40, 21, 179, 221),
    Hold(-0.01f, 33, 78, 21, 179, 221, 27),
    Hold(0, 29, 41, 21, 139, 181, 27),
    Hold(0, 29, 42, 21, 139, 181, 27),
    Hold(0, 29, 43, 21, 139, 181, 38),
    Hold(0.01f, 43, 138, 21, 139, 181, 27),
    Hold(0, 29, 139, 21, 159, 201, 27),
    Hold(0, 29, 140, 21, 159, 201, 27),
    Hold(0, 29, 141, 21, 199, 241, 27),
    Hold(0, 29, 142, 21, 159, 201, 27),
    Hold(0, 29, 143, 21, 199, 241, 38),
    Hold(0.02f, 41, 144, 21, 139, 181),
    Hold(0, 43, 145, 21, 139, 181, 27),
    Hold(0, 29, 146, 21, 139, 181),
    Hold(0.02f, 33, 147, 21, 139, 181),
    Hold(0.02f, 33, 148, 21, 179, 221, 27),
    Hold(0, 29, 149, 21, 139, 181, 27),
    Hold(0, 29, 150, 21, 159, 201, 19),
    Hold(-0.01f, 21, 44, 21, 179, 221, 29),
    Hold(0.02f, 33, 45, 21, 139, 181, 50),
    Special(),  // +0.07 until the time passes 65
    Last(0.07f),
};

const ScriptStep kEvent3[] = {
    OpenSet(0),
    Loop(0, 2, 4, 46, 21, 159, 181, 4),  // with -0.02 per tick up to time 2, +0.02 above
    Hold(0, 5, 47, 21, 159, 181),
    Loop(0.02f, 5, 7, 48, 21, 159, 181, 7),
    Hold(0, 9, 49, 21, 139, 161),
    Hold(0.02f, 10, 50, 21, 159, 181),
    Hold(0, 12, 51, 21, 139, 161),
    Hold(0.02f, 14, 52, 21, 139, 161),
    Special(),  // the cut to black and back
    Hold(-0.02f, 17, 54, 21, 159, 181),
    Hold(0, 19, 55, 21, 139, 161),
    Hold(0.02f, 20, 56, 21, 139, 161),
    Hold(0.02f, 21, 57, 21, 159, 181),
    Hold(0.02f, 22, 58, 21, 159, 181, 17),
    Hold(-0.02f, 20, 59, 21, 159, 181),
    Hold(0.02f, 21, 60, 21, 159, 181),
    Hold(0.02f, 22, 61, 21, 159, 181),
    Hold(0.02f, 28, 62, 21, 159, 181),
    Loop(0.02f, 29, 31, 63, 21, 159, 181),
    Hold(0, 33, 64, 21, 179, 221),
    Hold(-0.02f, 34, 65, 21, 179, 221),
    Last(),
};

const ScriptStep kEvent4[] = {
    OpenHold(1),
    Loop(0, 1, 3, 66, 21, 139, 181),
    Loop(0, 1, 3, 67, 21, 139, 181),
    Hold(0.04f, 5, 68, 21, 139, 181),
    Hold(0.02f, 9, 69, 1, 119, 161),
    Last(),
};

const ScriptStep kEvent5[] = {
    OpenHold(0),
    Hold(0, 4, 70, 21, 139, 181),
    Hold(-0.02f, 7, 71, 21, 139, 181, 5),
    Hold(0, 7, 72, 21, 139, 181),
    Hold(0, 10, 73, 21, 139, 181),  // with -0.02 per tick while the time is below 8
    Hold(0, 15, 74, 21, 139, 181),
    Hold(0, 18, 75, 21, 139, 181),
    Hold(0, 20, 76, 21, 139, 181, 13),
    Hold(0, 15, 77, 21, 139, 181),
    Hold(0, 15, 78, 21, 139, 181),
    Hold(0, 18, 79, 21, 139, 181),
    Hold(0, 18, 80, 21, 139, 181),
    Hold(0, 20, 81, 21, 139, 181, 12),
    Hold(0, 15, 82, 21, 139, 181),
    Hold(0, 17, 83, 21, 139, 181, 8),
    Hold(0, 12, 84, 21, 139, 181, 22),
    Hold(0, 13, 85, 21, 139, 181),
    Hold(0, 15, 86, 21, 139, 181),
    Hold(0, 18, 87, 21, 139, 181, 8),
    Hold(0, 12, 88, 21, 139, 181, 22),
    Hold(0, 23, 89, 21, 139, 181),
    Hold(0, 25, 90, 21, 139, 181),
    Hold(0, 27, 91, 21, 139, 181),
    Special(),  // until the time passes 40
    Last(),
};

const ScriptStep kEvent6[] = {
    OpenHold(1),
    Hold(0, 2, 92, 21, 139, 181),
    Hold(0, 3, 93, 21, 139, 181),
    Hold(0, 4, 94, 21, 139, 181),
    Hold(0, 6, 95, 21, 139, 181),
    Hold(0, 7, 96, 21, 139, 181),
    Hold(0, 9, 97, 21, 139, 181),
    Hold(0, 14, 98, 21, 139, 181),
    Hold(0, 15, 99, 21, 139, 181),
    Hold(0, 16, 100, 21, 139, 181),
    Hold(0, 17, 101, 21, 139, 181),
    Hold(0, 17, 102, 21, 139, 181),
    Hold(0, 22, 103, 21, 139, 181),
    Hold(0, 22, 104, 21, 139, 181),
    Hold(0, 23, 105, 21, 139, 181),
    Last(),
};

const ScriptStep kEvent7[] = {
    OpenLoop(1, 3),
    Loop(0, 1, 3, 106, 21, 119, 161),
    Loop(0, 1, 3, 107, 21, 119, 161),
    Hold(0, 6, 108, 21, 119, 161),  // starts kMusicBoss3CB as it ends
    Special(),                      // the charge, timed by the time alone
    Last(),
};

const ScriptStep kEvent8[] = {
    OpenLoop(1, 3),
    Loop(0, 1, 3, 110, 21, 139, 181),
    Special(),  // caption 111; ends past frame 181 once the time passes 2.5
    Special(),  // the slow fade-out with caption 112
};

const ScriptStep kEvent9[] = {
    OpenSet(0),
    Special(),  // the door: time 0, kSoundDoor on frame 120, ends at 151
    Special(),  // the cut: out, time 2, in, run to 19
    Hold(-0.02f, 24, 114, 21, 179, 181),
    Hold(-0.02f, 25, 115, 21, 179, 181, 21),
    Hold(0, 23, 116, 21, 179, 181),
    Hold(-0.03f, 25, 118, 21, 179, 181, 19),
    Special(),  // a pause without caption of 121 frames
    Hold(-0.02f, 25, 119, 21, 179, 181, 23),
    Hold(-0.02f, 24, 120, 21, 179, 181),
    Hold(-0.02f, 25, 121, 21, 179, 181, 26),
    Hold(0.04f, 27, 122, 21, 119, 141),  // kSoundRAttack as it ends
    Special(),                           // caption 123 by time, on to 38
    Hold(0, 39, 124, 21, 179, 181),
    Hold(0, 41, 125, 21, 179, 181),
    Hold(0, 51, 126, 21, 179, 181),
    Hold(0, 52, 127, 21, 179, 181),
    Hold(0, 54, 128, 21, 179, 181, 50),
    Hold(0, 54, 129, 21, 179, 181, 50),
    Hold(0, 54, 130, 21, 179, 181),
    Special(),  // caption 131 until the time passes 55.5
    Last(-0.04f),
};

const ScriptStep kEvent10[] = {
    OpenSet(0),
    Special(),  // runs to 37 without a caption
    Hold(0, 37, 132, 21, 179, 181),
    Hold(0, 37, 133, 21, 179, 181),
    Special(),  // the cut: out, time 38, in
    Hold(0, 39, 134, 21, 179, 181),
    Hold(0, 40, 135, 21, 179, 181),
    Special(),  // captions 136 and 137 by time, on to 75
    Last(-0.04f),
};

// One row per step, the last step included.
static_assert(std::size(kEvent0) == 15 && std::size(kEvent1) == 7 && std::size(kEvent2) == 34 &&
              std::size(kEvent3) == 22 && std::size(kEvent4) == 6 && std::size(kEvent5) == 25 &&
              std::size(kEvent6) == 16 && std::size(kEvent7) == 6 && std::size(kEvent8) == 4 &&
              std::size(kEvent9) == 22 && std::size(kEvent10) == 9);

}  // namespace

const ScriptStep* const EventSteps[kEventCount] = {
    kEvent0, kEvent1, kEvent2, kEvent3, kEvent4, kEvent5, kEvent6, kEvent7, kEvent8, kEvent9, kEvent10,
};
