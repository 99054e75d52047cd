/*
 * Builds the run's summary by comparing the game's state at each observation with the one before
 * and adding a line for what changed. The constructor keeps the combo files' first contents, so it
 * has to run inside the data tree before the game can write to them. The closing text adds the
 * kill count and file bytes read at that moment, so it belongs after the run.
 */
#include "tools/replay/summary.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fighters/character.hpp"
#include "platform/room_grid.hpp"
#include "platform/scene_table.hpp"
#include "story/event.hpp"
#include "story/score.hpp"
#include "tools/replay/game_state.hpp"
#include "world/practice.hpp"

namespace replay {
namespace {

constexpr int kTitleScene = 0, kGameScene = 1, kEventScene = 2, kResultsScene = 5, kDoorScene = 6;
const char* const kComboFiles[3] = {"combo/combo1.dat", "combo/combo2.dat", "combo/combo3.dat"};

// A file that cannot be opened reads as empty, so a combo file first written during the run counts
// as changed.
std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "file PATH SIZE" and the bytes in hex, 32 to a line.
std::string fileLines(const char* path, const std::string& bytes) {
  std::string out = std::string("file ") + path + " " + std::to_string(bytes.size()) + "\n";
  // 40 bytes give one line of 32 and one of 8; an empty file gives the heading alone.
  for (size_t i = 0; i < bytes.size(); i += 32) {
    out += "  ";
    for (size_t j = i; j < bytes.size() && j < i + 32; ++j) {
      char hex[4];
      // Without the unsigned cast a byte from 0x80 up could be sign-extended and print as more
      // than two digits.
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[j]));
      out += hex;
    }
    out += "\n";
  }
  return out;
}

}  // namespace

Summary::Summary() {
  for (const char* path : kComboFiles) combosBefore_.push_back(readFile(path));
}

void Summary::add(std::string line) { lines_.push_back(std::move(line)); }

void Summary::observe() {
  const GameState s = readGameState();
  // Rooms count from the start of a game: the title leaves the last game's cell behind.
  const int room = s.scene == kTitleScene ? -1 : s.room;
  // The title and cells without a room add no line but are still remembered, so coming back from
  // them to the same room writes it again.
  if (room != room_ && room != kNoRoom && room != -1) add("room " + std::to_string(room));
  room_ = room;
  if (s.scene != scene_) {
    // The results scene scored the run and saved it on its first call.
    if (scene_ == kResultsScene)
      add("clear time " + std::to_string(g_ClearTime) + " ms, points " + std::to_string(g_ClearPoints));
    add("scene " + std::to_string(s.scene));
    if (s.scene == kDoorScene) add("door " + std::to_string(s.event));
    // A boss falls inside a game tick, and its event starts at once.
    if (scene_ == kGameScene && s.scene == kEventScene) {
      // The kinds are still those of the previous observation, so a slot that had one and is now
      // inactive was emptied in between.
      for (int i = 1; i < 4; ++i)
        if (kinds_[i] >= 0 && !g_Characters[i].active)
          add("boss felled: kind " + std::to_string(kinds_[i]) + " in room " + std::to_string(s.room));
    }
  }
  // Written on entering the event scene, and again if the number changes while that scene lasts.
  if (s.scene == kEventScene && (scene_ != kEventScene || s.event != event_)) add("event " + std::to_string(s.event));
  scene_ = s.scene;
  event_ = s.event;
  // Refreshed only after the comparison above, which needs the old kinds.
  for (int i = 1; i < 4; ++i) kinds_[i] = g_Characters[i].active ? g_Characters[i].kind : -1;
  if (g_ComboRecordState != recorder_) add("combo recorder " + std::to_string(g_ComboRecordState));
  recorder_ = g_ComboRecordState;
  if (g_ComboPlayState != player_) add("combo player " + std::to_string(g_ComboPlayState));
  player_ = g_ComboPlayState;
}

std::string Summary::text() const {
  std::string out;
  for (const std::string& line : lines_) out += line + "\n";
  out += "kills " + std::to_string(g_KillCount) + "\n";
  out += fileLines("dat/itm.dat", readFile("dat/itm.dat"));
  // A combo file is listed only if its bytes differ from those kept at the start.
  for (int i = 0; i < 3; ++i) {
    const std::string now = readFile(kComboFiles[i]);
    if (now != combosBefore_[i]) out += fileLines(kComboFiles[i], now);
  }
  return out;
}

}  // namespace replay
