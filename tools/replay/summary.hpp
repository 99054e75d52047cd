// The summary of a run, for comparing whole plays with a stored file: the order of scenes,
// events, rooms, door scenes and bosses felled, the combo recorder and player, and at the end
// the kill count and the bytes of the results file (and of every combo file the run changed).
// It leaves out times and positions, so a run that takes the same road gives the same summary.
#pragma once

#include <string>
#include <vector>

namespace replay {

class Summary {
 public:
  // Reads the files the run may change (the current directory is the data tree).
  Summary();
  // After every tick and scene call.
  void observe();
  // The summary, with the files as they are now.
  std::string text() const;

 private:
  void add(std::string line);
  std::vector<std::string> lines_;
  std::vector<std::string> combosBefore_;
  int scene_ = -1, event_ = -1, room_ = -1, recorder_ = 0, player_ = 0;
  int kinds_[4] = {-1, -1, -1, -1};
};

}  // namespace replay
