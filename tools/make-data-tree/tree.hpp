// The generated tree in memory: files in the order they are written, each a relative path and its
// bytes. Writing and hashing live here so that the program and the tests share them.
#pragma once

#include <string>
#include <vector>

namespace datatree {

struct File {
  std::string path;   // relative to the tree's root, '/' separated, exact letter case
  std::string bytes;
};

class Tree {
 public:
  void add(std::string path, std::string bytes);
  const std::vector<File>& files() const { return files_; }
  const File* find(const std::string& path) const;

 private:
  std::vector<File> files_;
};

// Writes every file under `folder` (created when missing) and the folders the game expects to
// exist even when empty. Returns false with a message in `error` when a write fails.
bool writeTree(const Tree& tree, const std::string& folder, const std::vector<std::string>& emptyFolders,
               std::string& error);

// Lowercase hex SHA-256 of the bytes, for the manifest.
std::string sha256Hex(const std::string& bytes);

// One line per file: path, size, SHA-256.
std::string manifest(const Tree& tree);

}  // namespace datatree
