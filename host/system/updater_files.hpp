// The updater's file operations: entry kinds, folder listings, the two trees it works on
// (opened once as canonical folders), the key-file check, folder creation and the file copy.
//
// Paths are UTF-8 Linux paths with '/'. Below a tree root nothing follows a symbolic link:
// entryKind and listFolder examine their last component without following it, and the tree
// operations walk a relative path component by component with O_NOFOLLOW and refuse empty,
// "." and ".." components and a leading '/'; walked that way, a path has no length limit.
// Every failing operation sets lastError().
//
// Injection: ufs.attributes, ufs.attributes.below (the FolderChain form), ufs.list (Unreadable;
// both listFolder forms), ufs.keyFile.heldOpen, ufs.createFolder, ufs.copy,
// ufs.copy.midway (fails after part of the data went into the temporary file),
// ufs.sync (making the copied files durable fails).
#pragma once

#include <cstdint>
#include <deque>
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

// The folders of one tree reached by descriptors, one component at a time relative to the
// folder before (openat, never following a link), so that a path below the root may be of any
// length. The deepest few folders of the way to the folder asked for last stay open (at most
// kHeldLevels descriptors besides the root, whatever the depth): the next folder in sorted or
// breadth-first order opens only the components that differ, from the deepest open folder they
// share, or from the root when the shared part lies above the open ones. Nothing climbs by ".."
// (a folder moved meanwhile could lead that outside the tree).
class FolderChain {
 public:
  explicit FolderChain(const Tree& tree);  // the tree must outlive the chain
  // Opens the root itself, without following a final link; a failure is seen by open().
  explicit FolderChain(const std::string& rootPath);
  ~FolderChain();
  FolderChain(const FolderChain&) = delete;
  FolderChain& operator=(const FolderChain&) = delete;

  // The descriptor of the folder at relative ("" for the root), owned by the chain; -1 with
  // lastError set.
  int open(const std::string& relative);
  // The descriptor of the folder that holds relative's last component, which goes to leaf.
  int parentOf(const std::string& relative, std::string& leaf);
  // Closes the folders held below the root; the next call opens its way again.
  void release();

  // The folders held open at most (besides the root).
  static constexpr size_t kHeldLevels = 8;

 private:
  int openComponents(std::vector<std::string> parts);

  Tree owned_;
  int root_ = -1;
  int rootError_ = 0;
  std::vector<std::string> names_;  // the way from the root to the folder reached last
  std::deque<int> fds_;             // the deepest folders of that way, the last one names_ itself
};

// The kind of relative below the chain's root ("" for the root), examined without following a
// final link; KindNone with lastError set when it cannot be examined (ENOENT: not there).
uint8_t entryKind(FolderChain& chain, const std::string& relative);

// Lists the folder at relative below the chain's root ("" for the root), like listFolder.
Listing listFolder(FolderChain& chain, const std::string& relative);

// Takes an exclusive lock on the tree's root folder, held until the tree is closed (also when
// the process is killed). Busy: another open of the folder holds it (another updater).
// Unsupported: the file system keeps no such locks.
enum class LockResult { Locked, Busy, Unsupported };
LockResult lockExclusive(const Tree& tree);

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
// on disk when it returns. The deepest folders on the way stay open while their files are copied
// (the paths come in sorted order), a few per FolderChain whatever the depth; the temporaries wait
// by name, holding no descriptor. A link at a destination is replaced, never written through; a
// folder there fails.
//
// A failed copy() or finish() leaves no temporary, also when the process is out of descriptors.
// The files before the failing one stay copied (their batch is made durable and renamed first);
// the failing file and every later one are unchanged. failedPath() tells which file failed, or is
// empty when making the copied files durable (or renaming them) failed as a whole.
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

  // The most descriptors a copy holds at once, whatever the depth: its three folder chains, a
  // file and its temporary, and the folders it syncs (room for two file systems).
  static constexpr size_t kDescriptors = 3 * FolderChain::kHeldLevels + 4;
  // Ok when the process can open kDescriptors more now. Checked before an update changes
  // anything, so that its copy does not stop part-way for want of them.
  static Status checkDescriptors();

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

// True for a temporary's name whose process number is that of another process that runs now:
// a copy still at work, not the leftover of a killed one.
bool temporaryInUse(std::string_view name);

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
