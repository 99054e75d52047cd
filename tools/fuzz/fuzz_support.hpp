// Shared by the fuzz targets: the headless host, a scratch folder for readers that open files
// by name, and a reset between inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Called at the start of every input: starts the headless host and moves into this process's
// own scratch folder the first time, then resets every host facility so that an input never
// sees what the previous one left (captured message boxes, scene and audio objects).
void BeginInput();

// Writes the bytes as the file at `path` under the scratch folder, creating its folders.
void WriteInput(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzz
