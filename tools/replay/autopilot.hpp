// The autopilot: plays the game by reading its state once per scene call and pressing keys, and
// writes every key it pressed as a replay input file, so that the run it made can be replayed
// without it. Three plans:
//   story     title, story, the route through every room the story needs (keys, locked doors,
//             door scenes, bosses) to the ending and the clear results, then Esc;
//   practice  title, practice, record a combo from the practice menu, play it back, back to the
//             title, then Esc;
//   gameover  title, story, stand by the first enemies until the heroine falls, game over,
//             title, a second story until play resumes in its first room, then Esc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

enum class Plan { Story, Practice, GameOver };

// Reads "story", "practice" or "gameover"; false for another word.
bool parsePlan(const std::string& word, Plan& out);

class Autopilot {
 public:
  explicit Autopilot(Plan plan);
  // Decides the keys held from now on and hands the changes to the host's input script; called
  // after every scene call.
  void step(uint32_t now);
  // The input file of every key change so far.
  std::string inputFile() const;

 private:
  uint32_t decide(uint32_t now);
  uint32_t title(uint32_t now);
  uint32_t game(uint32_t now);
  uint32_t story(uint32_t now);
  uint32_t practice(uint32_t now);
  uint32_t fight(uint32_t now);
  uint32_t standByEnemy();
  uint32_t heal(uint32_t now);
  uint32_t steerTo(float x, float z);
  uint32_t directionTo(float x, float z) const;
  uint32_t walkTo(float x, float z);
  uint32_t leaveTowards(int room);
  uint32_t pulse(uint32_t now, uint32_t key, uint32_t period = 40) const;

  Plan plan_;
  uint32_t held_ = 0;
  std::vector<std::string> lines_;
  // Progress.
  size_t routeIndex_ = 0;
  int lastScene_ = 0;
  int lastRoom_ = 0;
  uint32_t roomEntered_ = 0;  // when the room's pickups were first looked at
  bool sawResults_ = false;
  bool sawGameOver_ = false;
  bool done_ = false;
  // Stuck detection: where the heroine was when the watch began, and the ticks of a side-step.
  uint32_t now_ = 0;
  float watchX_ = 0, watchZ_ = 0;
  uint32_t watchSince_ = 0;
  uint32_t sideUntil_ = 0;
  int sideSign_ = 1;
  uint32_t runGap_ = 0, nextRun_ = 0;  // a short let-go that turns a walk into a run
  // Practice progress.
  int practiceStage_ = 0;
  uint32_t stageSince_ = 0;
};

}  // namespace replay
