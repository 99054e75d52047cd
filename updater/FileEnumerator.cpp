/*
 * Walks a folder tree with a queue instead of recursion. Enumerate takes folders from the front
 * and passes the names in them to ProcessEntry, which reports matches through OnEntry and queues
 * subfolders at the back. The root prefix turns full paths into relative ones. An exception from a
 * callback ends the walk before OnFinish.
 */
#include "updater/FileEnumerator.hpp"

#include "host/system/updater_files.hpp"
#include "updater/Messages.hpp"

namespace {

// Folds ASCII letters only; the bytes of multibyte UTF-8 characters must match exactly.
bool equalIgnoringCase(char a, char b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
}

}  // namespace

CFileEnumerator::CFileEnumerator(const std::string& root_, const std::string& filter_, bool foldersOnly_,
                                 unsigned maxDepth_)
    : root(root_), filter(filter_), foldersOnly(foldersOnly_), maxDepth(maxDepth_) {
  // The later substr(root.size()) calls rely on this slash to yield relative paths without a
  // leading one.
  if (root.empty() || root.back() != '/') root += '/';
}

EntryKind CFileEnumerator::GetEntryKind(const std::string& path) { return host::ufs::entryKind(path); }

bool CFileEnumerator::MatchesFilter(const std::string& path) const {
  if (filter == ".*") return true;
  // The search covers the full path, so a dot in a folder's name also rules the file out.
  if (filter.empty()) return path.find('.') == std::string::npos;
  if (path.size() <= filter.size()) return false;
  size_t start = path.size() - filter.size();
  for (size_t i = 0; i < filter.size(); ++i)
    if (!equalIgnoringCase(path[start + i], filter[i])) return false;
  return true;
}

void CFileEnumerator::Enumerate() {
  WorkList work;
  work.emplace_back(root, 0u);
  if (foldersOnly) {
    EntryKind kind = GetEntryKind(root);
    if (kind & kEntryFolder) OnEntry(root, kind);
  }
  // Below the root everything is reached by descriptors, relative to the folder before, so a
  // path longer than the system's path limit is walked like any other.
  host::ufs::FolderChain chain(root);
  folders_ = &chain;
  // Clears folders_ even when a callback throws, since chain dies with this call.
  struct Detach {
    host::ufs::FolderChain*& folders;
    ~Detach() { folders = nullptr; }
  } detach{folders_};
  while (!work.empty()) {
    auto [folder, depth] = work.front();
    // With root "/app/", the folder "/app/sub/" becomes "sub" and the root itself an empty string.
    std::string relative = folder.substr(root.size());
    if (!relative.empty()) relative.pop_back();
    host::ufs::Listing listing = host::ufs::listFolder(chain, relative);
    if (listing.result == host::ufs::ListResult::Unreadable) OnUnreadable(folder);
    if (listing.result == host::ufs::ListResult::Ok)
      for (const host::ufs::Name& name : listing.names) ProcessEntry(name.bytes, folder, depth, work);
    work.pop_front();
  }
  OnFinish();
}

void CFileEnumerator::ProcessEntry(const std::string& name, const std::string& folder, unsigned depth,
                                   WorkList& work) {
  if (name == "." || name == "..") return;
  std::string path = folder + name;
  EntryKind kind = folders_ && path.compare(0, root.size(), root) == 0
                       ? host::ufs::entryKind(*folders_, path.substr(root.size()))
                       : GetEntryKind(path);
  // An entry that was listed but cannot be examined would be left out of the update while it
  // is reported as complete: the walk fails instead.
  if (kind == 0) throw kEnumerationFailed;
  if (kind & kEntrySpecial) {
    OnEntry(path, kind);
    return;
  }
  if (kind & kEntryFile) {
    if (!foldersOnly && MatchesFilter(path)) OnEntry(path, kind);
  } else if (kind & kEntryFolder) {
    if (foldersOnly) OnEntry(path, kind);
    // The root has depth 0, so a maxDepth of 0 reports its entries but enters no subfolder.
    if (depth < maxDepth) work.emplace_back(path + "/", depth + 1);
  }
}

CFileCollector::CFileCollector(const std::string& root_, const std::string& filter_, bool foldersOnly_)
    : CFileEnumerator(root_, filter_, foldersOnly_, 0xFFFFFFFFu) {}

bool CFileCollector::OnEntry(const std::string& path, EntryKind kind) {
  std::string key = path == root ? std::string("./") : path.substr(root.size());
  // Keys must be unique: a second report of the same key aborts the walk instead of being dropped.
  if (!entries.emplace(key, kind).second) throw kEnumerationFailed;
  return true;
}
