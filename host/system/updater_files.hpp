// The updater's file operations: entry kinds, folder listings, the two trees it works on
// (opened once as canonical folders), the key-file check, folder creation and the file copy.
//
// Paths are UTF-8 Linux paths with '/'. Below a tree root nothing follows a symbolic link:
// entryKind and listFolder examine their last component without following it, and the tree
// operations walk a relative path component by component with O_NOFOLLOW and refuse empty,
// "." and ".." components and a leading '/'. Every failing operation sets lastError().
//
// Injection: ufs.attributes, ufs.list (Unreadable), ufs.keyFile.heldOpen, ufs.createFolder,
// ufs.copy, ufs.copy.midway (fails after part of the data went into the temporary file),
// ufs.sync (making the copied files durable fails).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Copies the files of one tree over another, each through a temporary file in its destination
// folder that is renamed into place, so that a file is always either old or new, also after the
// process is killed at any moment and after a power cut.
//
// Durability belongs to the whole copy instead of each file. A temporary gets the source's data,
// permission bits and modification time, and its writeback starts at once. Temporaries wait in
// a batch; a full batch is synced (every file system written to, on a helper thread while the
// next batch is written) and only then renamed into place, in its order. finish() does the same
// for the last batch and syncs once more, so that the renames and the folders made before are
// on disk when it returns. Folder descriptors stay open while their files are copied (the paths
// come in sorted order). A link at a destination is replaced, never written through; a folder
// there fails.
//
// A failed copy() or finish() leaves no temporary. The files before the failing one stay copied
// (their batch is made durable and renamed first); the failing file and every later one are
// unchanged. failedPath() tells which file failed, or is empty when making the copied files
// durable (or renaming them) failed as a whole.
class TreeCopy {
 public:
  struct Limits {
    int64_t batchBytes = int64_t{64} << 20;  // data waiting in temporaries before a sync
    size_t batchFiles = 1024;
  };
  // Called now and then during long work (a large file, a sync) with no lock held; the
  // updater repaints its progress dialog there.
  using Waiting = std::function<void()>;

  TreeCopy(const Tree& source, const Tree& destination, Waiting waiting = {});
  TreeCopy(const Tree& source, const Tree& destination, Waiting waiting, Limits limits);
  ~TreeCopy();  // removes the temporaries of an unfinished copy
  TreeCopy(const TreeCopy&) = delete;
  TreeCopy& operator=(const TreeCopy&) = delete;

  // Copies a regular file of the source over the destination path (relative paths).
  Status copy(const std::string& sourceRelative, const std::string& destinationRelative);
  // Renames what waits and syncs: Ok only when every copied file is in place and on disk.
  Status finish();
  const std::string& failedPath() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Copies one file and makes it durable (a TreeCopy of one file).
Status copyFile(const Tree& srcTree, const std::string& srcRelative, const Tree& dstTree,
                const std::string& dstRelative);

// The prefix of the temporary files TreeCopy makes (tests look for leftovers).
inline constexpr const char* kTemporaryPrefix = ".updtmp-";

// True for a name of the exact form TreeCopy gives its temporaries: the prefix, a process
// number, '-' and eight lowercase hexadecimal digits.
bool isTemporaryName(std::string_view name);

// Removes a temporary left by a killed copy: only a regular file with a temporary's name,
// reached without following a link. Ok when removed.
Status removeTemporary(const Tree& tree, const std::string& relativePath);

namespace test {
// Called at each step of a TreeCopy that changes the destination (a chunk written into a
// temporary, a temporary complete, a sync done, a rename done); off unless a test sets it.
// Kill tests end the process there.
void setStepHook(std::function<void()> hook);
}  // namespace test

}  // namespace host::ufs
