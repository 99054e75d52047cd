#include "tools/fuzz/fuzz_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/system/backend.hpp"
#include "host/system/testing.hpp"

namespace fuzz {
namespace {

std::string& ScratchFolder() {
  static std::string folder;
  return folder;
}

void RemoveScratchFolder() {
  std::error_code ignored;
  if (!ScratchFolder().empty()) std::filesystem::remove_all(ScratchFolder(), ignored);
}

void Start() {
  const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/velk-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("velk fuzz: scratch folder");
    std::abort();
  }
  ScratchFolder() = pattern;
  std::atexit(RemoveScratchFolder);
  host::start(host::Backend::Headless);
}

}  // namespace

Input::Input() : startFolder_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  static const bool started = (Start(), true);
  (void)started;
  host::test::resetAll();
  if (startFolder_ < 0 || chdir(ScratchFolder().c_str()) != 0) {
    std::perror("velk fuzz: scratch folder");
    std::abort();
  }
}

// The reset is repeated here so that what an input made is also freed within it: libFuzzer
// looks for leaks (an expensive scan) after every input that allocated more than it freed.
Input::~Input() {
  host::test::resetAll();
  if (fchdir(startFolder_) != 0) std::abort();
  close(startFolder_);
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
