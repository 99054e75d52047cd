// The updater's file operations: entry kinds, folder listings, the two trees it works on
// (opened once as canonical folders), the key-file check, folder creation and the file copy.
//
// Paths are UTF-8 Linux paths with '/'. Below a tree root nothing follows a symbolic link:
// entryKind and listFolder examine their last component without following it, and the tree
// operations walk a relative path component by component with O_NOFOLLOW and refuse empty,
// "." and ".." components and a leading '/'. Every failing operation sets lastError().
//
// Injection: ufs.attributes, ufs.list (Unreadable), ufs.keyFile.heldOpen, ufs.createFolder,
// ufs.copy, ufs.copy.midway (fails after part of the data went into the temporary file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/system/status.hpp"

namespace host::ufs {

// Entry kinds: 0 when the path cannot be examined, else File or Folder (or Special) plus flags.
enum KindBits : uint8_t {
  KindNone = 0,
  KindFile = 0x01,
  KindFolder = 0x02,
  KindReadOnly = 0x04,  // owner-write bit clear, or not writable
  KindHidden = 0x08,    // the name begins with '.'
  KindSystem = 0x10,    // never set on Linux
  KindSpecial = 0x40,   // symbolic link, socket, FIFO or device: never entered or opened
};

// Examines path without following a final link; a trailing '/' is accepted on a folder.
uint8_t entryKind(const std::string& path);

struct Name {
  std::string bytes;
  bool validUtf8 = true;
};

enum class ListResult { Ok, Missing, Unreadable };

struct Listing {
  ListResult result = ListResult::Missing;
  std::vector<Name> names;  // without "." and "..", sorted by unsigned bytes
};

// Missing for a missing path, a link or a non-folder; Unreadable for a folder that cannot be read.
Listing listFolder(const std::string& path);

// A folder held open under its canonical absolute path.
class Tree {
 public:
  Tree() = default;
  Tree(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  Tree(Tree&& other) noexcept;
  Tree& operator=(Tree&& other) noexcept;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree();

  const std::string& path() const { return path_; }  // canonical, no trailing '/' (but "/")
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Fails (empty) for a missing path or one that is not a folder.
std::optional<Tree> openTree(const std::string& path);

// True when inner is outer itself or lies below it (canonical paths compared by components).
bool within(const Tree& inner, const Tree& outer);

// Succeeds only for an existing regular file that opens for reading; closes it at once.
Status checkKeyFile(const Tree& tree, const std::string& relativePath);

enum class CreateResult { Created, AlreadyFolder, Failed };
// Creates one level; an existing folder (not a link) is AlreadyFolder.
CreateResult createFolder(const Tree& tree, const std::string& relativePath);

// Copies a regular file over the destination through a temporary file in the destination
// folder (source permission bits and modification time, flushed, then renamed into place).
// A link at the destination is replaced, never written through; a folder there fails.
// On failure the destination is unchanged and no temporary file is left.
Status copyFile(const Tree& srcTree, const std::string& srcRelative, const Tree& dstTree,
                const std::string& dstRelative);

// The prefix of the temporary files copyFile makes (tests look for leftovers).
inline constexpr const char* kTemporaryPrefix = ".updtmp-";

}  // namespace host::ufs
