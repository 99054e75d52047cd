// replay: runs the game's own WinMain headless in a data tree on the fake clock and prints a
// transcript, one JSON object per line, for every logic tick and every scene call, and every
// message box and sound call. The exit code is the game's. See docs/replay.md.
//
//   replay --data DIR [--input FILE | --autopilot PLAN --write-input FILE] [--seed N] [--ms N]
//          [--render] [--shot MS:FILE.png]... [--event MS:N | --scene MS:N] [--summary FILE] [--quiet]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/display/display.hpp"
#include "host/system/backend.hpp"
#include "host/system/clock.hpp"
#include "host/system/message_box.hpp"
#include "host/system/testing.hpp"
#include "host/window/window.hpp"
#include "platform/fixed_step.hpp"
#include "platform/win_main.hpp"
#include "tools/replay/autopilot.hpp"
#include "tools/replay/event_jump.hpp"
#include "tools/replay/game_state.hpp"
#include "tools/replay/input_file.hpp"
#include "tools/replay/summary.hpp"
#include "tools/replay/transcript.hpp"

namespace {

// The game's box refusing a second instance.
constexpr const char* kSecondInstance = "多重起動はできません。（^^;）";

struct Shot {
  uint32_t ms = 0;
  std::string path;
  bool taken = false;
};

struct Options {
  std::string data;
  std::string input;
  bool seeded = false;
  uint32_t seed = 0;
  bool limited = false;
  uint32_t limitMs = 0;
  bool render = false;
  std::vector<Shot> shots;
  // --event and --scene: from the first scene call at or after jumpMs that leaves the game scene
  // running, jump into story event or closing scene jumpTo (tools/replay/event_jump.hpp).
  bool jump = false, jumpToScene = false;
  uint32_t jumpMs = 0, jumpTo = 0;
  bool autopilot = false;
  replay::Plan plan = replay::Plan::Story;
  std::string writeInput;  // where the autopilot's input goes
  std::string summary;     // where the summary goes
  bool quiet = false;      // no transcript
};

int usage(const std::string& problem) {
  std::fprintf(stderr,
               "replay: %s\nusage: replay --data DIR [--input FILE | --autopilot PLAN --write-input FILE] "
               "[--seed N] [--ms N] [--render] [--shot MS:FILE.png]... [--event MS:N | --scene MS:N] "
               "[--summary FILE] [--quiet]\n",
               problem.c_str());
  return 2;
}

bool parseNumber(const std::string& text, uint32_t& out) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long v = std::stoull(text);
  if (v > 0xFFFFFFFFull) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Parses the command line; returns an error text, empty when it is good.
std::string parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--render") {
      o.render = true;
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else if (!hasValue) {
      return "unknown or incomplete option " + arg;
    } else if (arg == "--data") {
      o.data = argv[++i];
    } else if (arg == "--input") {
      o.input = argv[++i];
    } else if (arg == "--seed") {
      if (!parseNumber(argv[++i], o.seed)) return "--seed needs a number";
      o.seeded = true;
    } else if (arg == "--ms") {
      if (!parseNumber(argv[++i], o.limitMs)) return "--ms needs a number";
      o.limited = true;
    } else if (arg == "--autopilot") {
      if (!replay::parsePlan(argv[++i], o.plan)) return "--autopilot needs story, practice or gameover";
      o.autopilot = true;
    } else if (arg == "--write-input") {
      o.writeInput = std::filesystem::absolute(argv[++i]).string();
    } else if (arg == "--summary") {
      o.summary = std::filesystem::absolute(argv[++i]).string();
    } else if (arg == "--shot") {
      const std::string v = argv[++i];
      const size_t colon = v.find(':');
      Shot shot;
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), shot.ms) || colon + 1 == v.size())
        return "--shot needs MS:FILE.png";
      // Made absolute now: the run changes into the data tree.
      shot.path = std::filesystem::absolute(v.substr(colon + 1)).string();
      o.shots.push_back(shot);
      o.render = true;
    } else if (arg == "--event" || arg == "--scene") {
      const std::string v = argv[++i];
      const size_t colon = v.find(':');
      o.jumpToScene = arg == "--scene";
      const uint32_t low = o.jumpToScene ? 3 : 0, high = o.jumpToScene ? 5 : 10;
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), o.jumpMs) ||
          !parseNumber(v.substr(colon + 1), o.jumpTo) || o.jumpTo < low || o.jumpTo > high)
        return arg + " needs MS:N with N from " + std::to_string(low) + " to " + std::to_string(high);
      o.jump = true;
    } else {
      return "unknown option " + arg;
    }
  }
  if (o.data.empty()) return "--data is required";
  if (o.autopilot && !o.input.empty()) return "--autopilot and --input exclude each other";
  if (o.autopilot != !o.writeInput.empty()) return "--autopilot and --write-input go together";
  return "";
}

// The run's observers: the transcript, the boxes as they appear, the shots and the time limit.
struct Run {
  Options options;
  int64_t ticks = 0;
  int calledScene = 0;  // WinMain starts the loop with scene 0
  size_t boxesPrinted = 0;
  bool stopPosted = false;
  replay::Autopilot* autopilot = nullptr;
  replay::Summary* summary = nullptr;

  replay::StateLineWriter stateLines;
  std::string stateText;  // the state line being written, reused from line to line

  // Standard output is only ever written from this thread: unlocked writes.
  void print(const std::string& line) {
    if (options.quiet) return;
    fwrite_unlocked(line.data(), 1, line.size(), stdout);
    fputc_unlocked('\n', stdout);
  }
  void printState(uint32_t now, const char* kind, const replay::GameState& state) {
    if (options.quiet) return;
    stateText.clear();
    stateLines.append(stateText, now, kind, ticks, state);
    stateText += '\n';
    fwrite_unlocked(stateText.data(), 1, stateText.size(), stdout);
  }
  void printBoxes() {
    const auto& boxes = host::test::messageBoxes();
    for (; boxesPrinted < boxes.size(); ++boxesPrinted)
      print(replay::boxLine(boxes[boxesPrinted].text, boxes[boxesPrinted].caption));
  }
  // The sound effects and music calls traced since the last line ("sound.PlayMusic 5").
  void printSounds(uint32_t now, int64_t tick) {
    const std::vector<std::string>& log = host::test::traceLog();
    if (log.empty()) return;
    for (const std::string& entry : log) {
      const size_t dot = entry.find('.'), space = entry.rfind(' ');
      if (dot == std::string::npos || space == std::string::npos || space < dot) continue;
      print(replay::soundLine(now, tick, entry.substr(dot + 1, space - dot - 1), std::atoi(entry.c_str() + space + 1)));
    }
    host::test::clearTrace();
  }
  void takeShots(uint32_t now, bool atEnd) {
    for (Shot& shot : options.shots) {
      if (shot.taken || (!atEnd && now < shot.ms)) continue;
      shot.taken = true;
      const host::test::Image& frame = host::test::lastPresented();
      if (frame.width == 0) {
        std::fprintf(stderr, "replay: no frame presented by %u ms; %s not written\n", now, shot.path.c_str());
      } else if (!host::ok(host::test::savePng(frame, shot.path))) {
        std::fprintf(stderr, "replay: cannot write %s\n", shot.path.c_str());
      }
    }
  }
  void onTick() {
    ++ticks;
    const uint32_t now = host::test::peekClock();
    printBoxes();
    printSounds(now, ticks);
    printState(now, "tick", replay::readGameState());
    if (summary) summary->observe();
  }
  // The main loop sleeps once after every scene call.
  void onSceneCall() {
    const uint32_t now = host::test::peekClock();
    printBoxes();
    printSounds(now, ticks);
    replay::GameState state = replay::readGameState();
    const int next = state.scene;
    state.scene = calledScene;
    calledScene = next;
    printState(now, "call", state);
    if (options.jump && now >= options.jumpMs && next == 1) {
      options.jump = false;
      if (options.jumpToScene)
        replay::jumpToScene(static_cast<int>(options.jumpTo));
      else
        replay::jumpToEvent(static_cast<int>(options.jumpTo));
    }
    if (summary) summary->observe();
    takeShots(now, false);
    if (autopilot) autopilot->step(now);
    if (options.limited && now >= options.limitMs && !stopPosted) {
      stopPosted = true;
      host::postQuit(0);
    }
  }
};

Run* s_Run = nullptr;

}  // namespace

int main(int argc, char** argv) {
  // The transcript runs to about 100 MB for ten minutes of play: written in large blocks.
  static char transcriptBuffer[1 << 16];
  std::setvbuf(stdout, transcriptBuffer, _IOFBF, sizeof transcriptBuffer);
  Run run;
  if (std::string problem = parseArgs(argc, argv, run.options); !problem.empty()) return usage(problem);

  replay::InputScript script;
  if (!run.options.input.empty()) {
    std::ifstream file(run.options.input, std::ios::binary);
    if (!file) return usage("cannot read " + run.options.input);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    if (!replay::parseInput(text.str(), script, error)) return usage("bad input " + error);
  }
  if (chdir(run.options.data.c_str()) != 0) return usage("cannot enter " + run.options.data);
  // The option file and the title's first picture: without them the folder is no data tree.
  for (const char* needed : {"dat/opt.dat", "pic/title"}) {
    if (!std::filesystem::is_regular_file(needed)) {
      std::fprintf(stderr, "replay: %s holds no data tree: %s is missing (make one with make-data-tree DIR)\n",
                   run.options.data.c_str(), needed);
      return 2;
    }
  }

  // The replay's own script is the only input.
  unsetenv("HOST_INPUT_SCRIPT");
  host::StartOptions start;
  start.headlessRenderer = run.options.render;
  host::start(host::Backend::Headless, start);
  // Busy-waits end because every clock read moves the clock by 1 ms; sleeps move it by their length.
  host::test::setAutoAdvance(1);
  if (run.options.seeded) host::test::setCalendarSeconds(run.options.seed);
  host::test::scriptInput(script.keys);
  host::test::scriptJoystick(script.joystick);
  // Sound effects and music calls go into the transcript.
  host::test::trace(true, {"sound"});
  std::optional<replay::Autopilot> autopilot;
  if (run.options.autopilot) run.autopilot = &autopilot.emplace(run.options.plan);
  std::optional<replay::Summary> summary;
  if (!run.options.summary.empty()) run.summary = &summary.emplace();

  s_Run = &run;
  g_TickObserver = [] { s_Run->onTick(); };
  host::detail::setSleepHook([] { s_Run->onSceneCall(); });

  const int code = WinMain();

  host::detail::setSleepHook(nullptr);
  g_TickObserver = nullptr;
  run.printBoxes();
  run.printSounds(host::test::peekClock(), run.ticks);
  host::test::trace(false);
  run.takeShots(host::test::peekClock(), true);
  std::fflush(stdout);
  const auto& boxes = host::test::messageBoxes();
  if (!boxes.empty() && boxes.front().text == kSecondInstance) {
    std::fprintf(stderr,
                 "replay: the game refused to start: another headless run of this user holds its "
                 "one-instance lock (in $XDG_RUNTIME_DIR)\n");
    return 3;
  }
  if (autopilot && !(std::ofstream(run.options.writeInput, std::ios::binary) << autopilot->inputFile())) {
    std::fprintf(stderr, "replay: cannot write %s\n", run.options.writeInput.c_str());
    return 2;
  }
  if (summary && !(std::ofstream(run.options.summary, std::ios::binary) << summary->text())) {
    std::fprintf(stderr, "replay: cannot write %s\n", run.options.summary.c_str());
    return 2;
  }
  return code;
}
