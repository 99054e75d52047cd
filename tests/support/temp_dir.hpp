// A fresh temporary folder for one test: created under $TMPDIR (or /tmp), made the current
// directory while the object lives, then removed (whatever permissions the test left inside)
// and the previous current directory restored.
//
//   support::TempDir dir;
//   dir.write("dat/opt.dat", "[option]\n");   // parents created as needed
//   EXPECT_EQ(dir.read("dat/itm.dat"), "");
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace support {

class TempDir {
 public:
  TempDir() : previous_(std::filesystem::current_path()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velk-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    makeRemovable(path_);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's absolute path.
  const std::string& path() const { return path_; }

  // Writes a file relative to the folder, creating its parent folders.
  void write(const std::string& relative, std::string_view bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  void makeFolder(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(path_) / relative);
  }

  // The bytes of a file relative to the folder ("" when missing).
  std::string read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  bool exists(const std::string& relative) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(path_) / relative, ec));
  }

 private:
  // Gives every folder below back its owner permissions, so that removal can list it.
  static void makeRemovable(const std::filesystem::path& folder) {
    ::chmod(folder.c_str(), S_IRWXU);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.is_directory(ec) && !e.is_symlink(ec)) makeRemovable(e.path());
  }

  std::filesystem::path previous_;
  std::string path_;
};

}  // namespace support
