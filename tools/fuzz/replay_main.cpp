// The entry of every fuzz target outside the libFuzzer build: feeds each file named on the
// command line, and each file under each folder named, to LLVMFuzzerTestOneInput once, in
// path order. A sanitizer report or a trap fails the run; so does finding no input at all.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  for (int i = 1; i < argc; ++i) {
    if (fs::is_directory(argv[i])) {
      for (const auto& e : fs::recursive_directory_iterator(argv[i]))
        if (e.is_regular_file()) paths.push_back(fs::absolute(e.path()));
    } else {
      paths.push_back(fs::absolute(argv[i]));
    }
  }
  std::sort(paths.begin(), paths.end());
  // Everything is read before the first input: the target may change the current folder.
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", p.c_str());
      return 1;
    }
    inputs.emplace_back(p.string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs\n");
    return 1;
  }
  for (const auto& [path, bytes] : inputs) {
    std::fprintf(stderr, "%s\n", path.c_str());
    // A buffer of exactly the input's size, so that reading past it is caught.
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
