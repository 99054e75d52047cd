// The folder walker and the collector the update scan runs over both trees.
//
// CFileEnumerator visits a folder tree breadth first and reports each entry to OnEntry;
// CFileCollector records every reported entry under its path relative to the root ("./" for
// the root itself). Links, sockets, FIFOs and devices (kind bit 0x40) are reported in both kinds
// of walk so that callers can refuse them, and are never entered. Below the root the walk goes
// by folder descriptors, so paths of any length are walked; a listed entry whose kind cannot be
// read stops the walk with the enumeration message (it is never skipped).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "host/system/updater_files.hpp"

using EntryKind = uint8_t;

inline constexpr EntryKind kEntryFile = 0x01;
inline constexpr EntryKind kEntryFolder = 0x02;
inline constexpr EntryKind kEntryReadOnly = 0x04;
inline constexpr EntryKind kEntryHidden = 0x08;
inline constexpr EntryKind kEntrySystem = 0x10;
inline constexpr EntryKind kEntrySpecial = 0x40;

class CFileEnumerator {
 public:
  using WorkList = std::deque<std::pair<std::string, unsigned>>;

  CFileEnumerator(const std::string& root, const std::string& filter, bool foldersOnly, unsigned maxDepth);
  virtual ~CFileEnumerator() = default;

  void Enumerate();
  static EntryKind GetEntryKind(const std::string& path);
  bool MatchesFilter(const std::string& path) const;
  void ProcessEntry(const std::string& name, const std::string& folder, unsigned depth, WorkList& work);

 protected:
  virtual bool OnEntry(const std::string& path, EntryKind kind) = 0;
  virtual void OnFinish() {}
  // A folder that exists but cannot be read; by default it is skipped with everything below it.
  virtual void OnUnreadable(const std::string& /*folder*/) {}

 public:
  std::string root;
  std::string filter;
  bool foldersOnly;
  unsigned maxDepth;

 private:
  // The folders of the tree being walked, while Enumerate runs.
  host::ufs::FolderChain* folders_ = nullptr;
};

class CFileCollector : public CFileEnumerator {
 public:
  CFileCollector(const std::string& root, const std::string& filter, bool foldersOnly);
  std::map<std::string, EntryKind>& GetEntries() { return entries; }

 protected:
  bool OnEntry(const std::string& path, EntryKind kind) override;

 public:
  std::map<std::string, EntryKind> entries;
};
