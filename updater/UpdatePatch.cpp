#include "updater/UpdatePatch.hpp"

#include "host/system/clock.hpp"
#include "host/system/updater_process.hpp"
#include "pro_common/class/CDirDialog/CDirDialog.hpp"
#include "pro_common/class/CINI/CINI.hpp"
#include "updater/Messages.hpp"

CUpdatePatch* g_UpdatePatch = nullptr;

namespace {

// The source walk refuses a folder it cannot read instead of skipping it (its files would be
// missing from an update reported as complete).
class CSourceCollector : public CFileCollector {
 public:
  using CFileCollector::CFileCollector;

 protected:
  void OnUnreadable(const std::string&) override { throw kEnumerationFailed; }
};

std::string folderCreationFailed(const std::string& path) {
  return "フォルダ\r\n" + path + "\r\nの作成に失敗しました。";
}

std::string copyFailed(const std::string& source, const std::string& target) {
  return source + "\r\nから\r\n" + target + "\r\nへファイルをコピー出来ませんでした。";
}

// A name that could leave the chosen folder.
bool unsafeBasename(const std::string& s) { return s == "." || s == ".." || s.find('/') != std::string::npos; }

}  // namespace

CUpdatePatch::CUpdatePatch(HINSTANCE hInstance_) : hInstance(hInstance_) {
  g_UpdatePatch = this;
  CINI ini("./update.ini", 4096, 4096, 1024);
  if (!ini.Load()) throw kIniLoadFailed;
  if (!ini.GetString("ApplicationInfo", "name", name)) throw kNoName;
  if (!ini.GetString("ApplicationInfo", "basename", basename) || unsafeBasename(basename)) throw kNoBasename;
  if (!ini.GetString("ApplicationInfo", "newversion", newversion)) throw kNoNewVersion;
  if (!ini.GetString("ApplicationInfo", "oldversion", oldversion)) throw kNoOldVersion;
}

CUpdatePatch::~CUpdatePatch() {
  if (hProgressDlg.valid()) hProgressDlg.end(0);
  if (g_UpdatePatch == this) g_UpdatePatch = nullptr;
}

bool CUpdatePatch::Run() {
  if (!ConfirmStart()) return false;
  SelectTargetFolder();
  GetSourceFolder();
  ScanFolders(true);
  ScanFolders(false);
  CreateFolders();
  CopyFiles();
  ShowCompletion();
  return true;
}

bool CUpdatePatch::ConfirmStart() {
  return AskYesNo(name + " アップデートパッチ",
                  "このアプリケーションは " + name + " のバージョンを\r\n" + newversion +
                      " にアップデートするパッチです。\r\n\r\n" + "アップデートには " + name + " のバージョン " +
                      oldversion + " が必要です。\r\n\r\n" +
                      "アップデートの前に不要なアプリケーションは終了してください。\r\n\r\n" +
                      "アップデートを開始しますか？");
}

bool CUpdatePatch::AskYesNo(const std::string& caption, std::string text) {
  // Only an explicit Yes consents; a box that could not be shown counts as No.
  return host::ui::questionBox(caption, text) == host::ui::Answer::Yes;
}

void CUpdatePatch::SelectTargetFolder() {
  CDirDialog dialog(nullptr, "フォルダを選択してください",
                    name + "\r\nがインストールされているフォルダを選択してください。", "", "",
                    BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT);
  targetFolder = dialog.Browse();
  if (targetFolder.empty()) throw kNoTargetFolder;

  targetTree = host::ufs::openTree(targetFolder);
  if (!targetTree || !host::ok(host::ufs::checkKeyFile(*targetTree, basename)))
    throw "選択したフォルダ\r\n" + targetFolder + " には\r\n" + basename + " が存在しません。\r\n" + basename +
        " が存在するフォルダを選択してください。";
  const std::string& canonical = targetTree->path();
  targetFolder = canonical.back() == '/' ? canonical : canonical + "/";
  // One update of a folder at a time: the lock lasts as long as the folder is held open, and
  // ends with the process however it ends. Where the file system keeps no locks, the update
  // goes on (a running update's temporaries are still left alone, see CopyFiles).
  if (host::ufs::lockExclusive(*targetTree) == host::ufs::LockResult::Busy)
    throw "選択したフォルダ\r\n" + targetFolder + "\r\nは別のアップデートパッチが更新中です。";
}

void CUpdatePatch::GetSourceFolder() {
  std::string program = host::ufs::programPath();
  if (program.empty()) throw kNoSourceFolder;
  sourceFolder = host::ufs::folderOf(program) + "data";
  // A missing "data" folder is an update without files; an existing one is held open.
  sourceTree = host::ufs::openTree(sourceFolder);
  if (sourceTree) sourceFolder = sourceTree->path();
}

void CUpdatePatch::ScanFolders(bool folders) {
  // Copying one tree into itself would overwrite source files before they are copied.
  if (folders && sourceTree && targetTree &&
      (host::ufs::within(*targetTree, *sourceTree) || host::ufs::within(*sourceTree, *targetTree)))
    throw kEnumerationFailed;

  CFileCollector target(targetFolder, folders ? "" : ".*", folders);
  target.Enumerate();
  targetEntries = target.GetEntries();
  CSourceCollector source(sourceFolder, folders ? "" : ".*", folders);
  source.Enumerate();
  sourceEntries = source.GetEntries();

  // What the installation's map lacks is looked at once more, by descriptors (no path limit).
  std::optional<host::ufs::FolderChain> targetChain;
  if (targetTree) targetChain.emplace(*targetTree);
  auto targetKind = [&](const std::string& key, const std::string& path) -> EntryKind {
    if (key == "./" || !targetChain) return CFileEnumerator::GetEntryKind(path);
    return host::ufs::entryKind(*targetChain, key);
  };
  const char* what = folders ? "フォルダ" : "ファイル";
  for (const auto& [key, kind] : sourceEntries) {
    // A link or special entry in the source is refused before anything is written.
    if (kind & kEntrySpecial) throw kEnumerationFailed;
    if (!folders) ++fileCount;
    std::string targetPath = key == "./" ? targetFolder : targetFolder + key;
    auto found = targetEntries.find(key);
    const EntryKind existing =
        found != targetEntries.end() ? found->second : targetKind(key, targetPath);
    if (found == targetEntries.end()) {
      // What the map lacks may still stand there under another spelling of its name (a
      // case-insensitive mount): an entry of the right kind is accepted, a link or an entry of the
      // other kind fails here rather than mid-copy.
      if (existing != 0 && ((existing & kEntrySpecial) || !(existing & (folders ? kEntryFolder : kEntryFile))))
        throw folders ? folderCreationFailed(targetPath) : copyFailed(sourceFolder + "/" + key, targetPath);
      if (folders) foldersToCreate.push_back(key);
      if (existing == 0) continue;
    } else if (folders && (existing & kEntrySpecial)) {
      throw folderCreationFailed(targetPath);
    }
    if (existing & kEntryReadOnly)
      throw std::string("アップデート先の") + what + "\r\n" + targetPath + "\r\nは読み取り専用です。\r\n" +
          "読み取り専用を解除してもう一度パッチを実行してください。";
  }
}

void CUpdatePatch::CreateFolders() {
  // A process that cannot open the few descriptors the copy needs stops here, before the first
  // change, rather than part-way through the copy.
  if (sourceTree && targetTree && !host::ok(host::ufs::TreeCopy::checkDescriptors()))
    throw copyFailed(sourceFolder, targetFolder);
  for (const std::string& folder : foldersToCreate) {
    std::string path = targetFolder + folder;
    // A folder that already exists (a case-folding file system, a race) is not a failure.
    if (!targetTree || host::ufs::createFolder(*targetTree, folder) == host::ufs::CreateResult::Failed)
      throw folderCreationFailed(path);
  }
}

void CUpdatePatch::CopyFiles() {
  // The temporaries of an earlier, killed run go first; one that cannot go is left alone, and so
  // is one whose process still runs (an update of an enclosing or inner folder at work).
  if (targetTree)
    for (const auto& [key, kind] : targetEntries) {
      size_t slash = key.rfind('/');
      std::string leaf = slash == std::string::npos ? key : key.substr(slash + 1);
      if ((kind & kEntryFile) && host::ufs::isTemporaryName(leaf) && !host::ufs::temporaryInUse(leaf))
        host::ufs::removeTemporary(*targetTree, key);
    }

  hProgressDlg = host::ui::createDialog(102, StaticProgressDlgProc);
  // The dialog is closed however copying ends.
  struct CloseOnExit {
    host::ui::Dialog& dialog;
    ~CloseOnExit() {
      if (dialog.valid()) dialog.sendClose();
    }
  } closer{hProgressDlg};

  if (hProgressDlg) {
    hProgressDlg.setItemText(1005, " / " + std::to_string(fileCount));
    hProgressDlg.setItemUInt(1004, 0);
  }
  // Each file is copied through a temporary renamed into place; the copied files are made
  // durable together, and the completion box follows only once they are all on disk. The
  // dialog is repainted during a long file and during the syncs.
  std::optional<host::ufs::TreeCopy> copier;
  if (sourceTree && targetTree)
    copier.emplace(*sourceTree, *targetTree, [this] {
      if (hProgressDlg) hProgressDlg.refresh();
    });
  // A failure names the file that failed, or both folders when the copied files as a whole
  // could not be made durable.
  auto failed = [&] {
    std::string key = copier ? copier->failedPath() : std::string();
    return key.empty() ? copyFailed(sourceFolder, targetFolder) : copyFailed(sourceFolder + "/" + key, targetFolder + key);
  };
  unsigned copied = 0;
  for (const auto& [key, kind] : sourceEntries) {
    if (hProgressDlg) hProgressDlg.setItemText(1001, key);
    if (!copier) throw copyFailed(sourceFolder + "/" + key, targetFolder + key);
    if (!host::ok(copier->copy(key, key))) throw failed();
    ++copied;
    if (hProgressDlg) hProgressDlg.setItemUInt(1004, copied);
    host::sleepMs(1);
  }
  if (copier && !host::ok(copier->finish())) throw failed();
}

int CUpdatePatch::ProgressDlgProc(host::ui::Dialog hwnd, host::ui::DialogMessage msg) {
  if (msg == host::ui::DialogMessage::Close) hwnd.end(0);
  return 0;
}

int CUpdatePatch::StaticProgressDlgProc(host::ui::Dialog hwnd, host::ui::DialogMessage msg) {
  return g_UpdatePatch ? g_UpdatePatch->ProgressDlgProc(hwnd, msg) : 0;
}

void CUpdatePatch::ShowCompletion() {
  host::ui::messageBox(name + " アップデートパッチ",
                       name + " アップデートパッチは\r\n" + "バージョン " + newversion +
                           " へのアップデートを正常に完了しました。\r\n\r\n" + "お疲れ様でした。\r\n" +
                           "OK を押しすと終了します。\r\n",
                       host::ui::Icon::Information);
}

void CUpdatePatch::ShowAbortMessage(std::string message) {
  host::ui::messageBox(kProductCaption,
                       "アップデートは次の原因で中断されました。\r\n\r\n" + message +
                           "\r\n\r\nエラーの原因に対処した後にもう一度アップデートを行ってください。\r\n" +
                           "OK を押しすと終了します。\r\n",
                       host::ui::Icon::Warning);
}
