// The update procedure: reads update.ini, asks for confirmation, lets the user choose the
// installation folder, compares it with the folder "data" beside the program, creates the
// missing folders and copies every file while the progress dialog shows what is copied.
//
// Failures are thrown as a message (std::string when composed, const char* when fixed);
// internal faults as my_error. WinMain catches them all.
#pragma once

#include <list>
#include <map>
#include <optional>
#include <string>

#include "host/dialogs/dialogs.hpp"
#include "host/system/updater_files.hpp"
#include "pro_common/class/win_types.hpp"
#include "updater/FileEnumerator.hpp"

class CUpdatePatch {
 public:
  explicit CUpdatePatch(HINSTANCE hInstance);
  ~CUpdatePatch();
  CUpdatePatch(const CUpdatePatch&) = delete;
  CUpdatePatch& operator=(const CUpdatePatch&) = delete;

  // False only when the user declines at the confirmation.
  bool Run();

  bool ConfirmStart();
  void SelectTargetFolder();
  void GetSourceFolder();
  void ScanFolders(bool folders);
  void CreateFolders();
  void CopyFiles();
  void ShowCompletion();

  static bool AskYesNo(const std::string& caption, std::string text);
  static void ShowAbortMessage(std::string message);

  int ProgressDlgProc(host::ui::Dialog hwnd, host::ui::DialogMessage msg);
  static int StaticProgressDlgProc(host::ui::Dialog hwnd, host::ui::DialogMessage msg);

  std::string name;
  std::string basename;
  std::string newversion;
  std::string oldversion;
  std::string targetFolder;  // always ends with '/'
  std::string sourceFolder;  // no trailing '/'
  unsigned fileCount = 0;
  HINSTANCE hInstance;
  host::ui::Dialog hProgressDlg;
  std::map<std::string, EntryKind> targetEntries;
  std::map<std::string, EntryKind> sourceEntries;
  std::list<std::string> foldersToCreate;

  // Both trees, held open under their canonical paths once known.
  std::optional<host::ufs::Tree> targetTree;
  std::optional<host::ufs::Tree> sourceTree;
};

extern CUpdatePatch* g_UpdatePatch;

// The program: runs the update and reports every failure; returns 0 in every case.
int WinMain(HINSTANCE hInstance);
