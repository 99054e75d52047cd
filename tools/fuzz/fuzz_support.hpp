// Shared by the fuzz targets: the headless host, a scratch folder for readers that open files
// by name, and a reset between inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Held for the run of one input: starts the headless host the first time, resets every host
// facility before and after the input so that an input never sees what the previous one left
// (captured message boxes, scene and audio objects), and makes this process's own scratch folder the current folder
// until it goes (libFuzzer reads its corpus folders relative to the folder it started in).
class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

 private:
  int startFolder_;
};

// Writes the bytes as the file at `path` under the scratch folder, creating its folders.
void WriteInput(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzz
