// A patch beside an installation in a temporary folder, for the updater's tests:
//   <tmp>/patch/update.ini, <tmp>/patch/data/... (the source), <tmp>/app/game (the key file).
// The current directory is <tmp>/patch and the program path <tmp>/patch/updater.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/system/updater_process.hpp"
#include "tests/support/temp_dir.hpp"

namespace support {

inline constexpr const char* kDefaultIni =
    "[ApplicationInfo]\nname=テスト\nbasename=game\nnewversion=1.01\noldversion=1.00\n";

class PatchTree {
 public:
  explicit PatchTree(const std::string& ini = kDefaultIni) {
    dir.write("patch/update.ini", ini);
    dir.makeFolder("patch/data");
    dir.write("app/game", "old game");
    patch = dir.path() + "/patch";
    app = dir.path() + "/app";
    std::filesystem::current_path(patch);
    host::ufs::test::setProgramPath(patch + "/updater");
  }

  void data(const std::string& relative, const std::string& bytes) const { dir.write("patch/data/" + relative, bytes); }
  void installed(const std::string& relative, const std::string& bytes) const { dir.write("app/" + relative, bytes); }
  std::string appFile(const std::string& relative) const { return dir.read("app/" + relative); }
  void readOnly(const std::string& relative) const { ::chmod((dir.path() + "/" + relative).c_str(), 0555); }

  // Every entry below a folder as "path=contents" (files), "path/" (folders) or "path->target"
  // (links), sorted: compares a whole tree before and after.
  std::vector<std::string> listing(const std::string& relative) const {
    std::vector<std::string> out;
    std::filesystem::path root = std::filesystem::path(dir.path()) / relative;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
      std::string rel = it->path().lexically_relative(root).string();  // no lookup: deep paths are too long
      if (it->is_symlink())
        out.push_back(rel + "->" + std::filesystem::read_symlink(it->path()).string());
      else if (it->is_directory())
        out.push_back(rel + "/");
      else
        out.push_back(rel + "=" + dir.read(relative + "/" + rel));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  TempDir dir;
  std::string patch;
  std::string app;
};

}  // namespace support
