/*
 * Runs the host's folder picker and turns its answer into a path string. Browse passes the root
 * and initial folders through PathToPidl, then hands the picker two hooks that forward to the
 * virtual handlers, so a derived class can change what happens while a folder is being chosen. An
 * item is simply an optional path, and none stands for no usable folder.
 */
#include "pro_common/class/CDirDialog/CDirDialog.hpp"

#include "host/system/updater_files.hpp"
#include "pro_common/class/my_error/my_error.hpp"

CDirDialog::CDirDialog(HWND owner_, const std::string& caption_, const std::string& prompt_,
                       const std::string& rootPath_, const std::string& initialPath_, UINT flags_)
    : owner(owner_), caption(caption_), prompt(prompt_), rootPath(rootPath_), initialPath(initialPath_), flags(flags_) {}

std::optional<std::string> CDirDialog::PathToPidl(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if ((host::ufs::entryKind(path) & host::ufs::KindFolder) == 0) return std::nullopt;
  return path;
}

std::string CDirDialog::PidlToPath(const std::optional<std::string>& item) { return item ? *item : std::string(); }

std::string CDirDialog::Browse() {
  // A root or initial folder that does not exist becomes none here and reaches the request as an
  // empty string instead of failing the call.
  std::optional<std::string> rootItem = PathToPidl(rootPath);
  std::optional<std::string> initialItem = PathToPidl(initialPath);

  host::ui::PickRequest request{prompt, PidlToPath(rootItem), PidlToPath(initialItem)};
  host::ui::PickHooks hooks;
  // Both hooks capture by reference, so they are valid only until Browse returns.
  hooks.initialised = [&](host::ui::PickerHandle& h) { OnInitialized(h, initialItem); };
  hooks.selectionChanged = [&](host::ui::PickerHandle& h, const std::string& path) {
    OnSelChanged(h, path.empty() ? std::nullopt : std::optional<std::string>(path));
  };
  host::ui::PickResult picked = host::ui::pickFolder(request, hooks);
  if (picked.kind == host::ui::PickResult::Kind::Unavailable)
    throw my_error("エラーを詳細を添えて製作者へご一報を・・・", __FILE__, __LINE__);

  // Stays empty unless a folder was chosen. "/data/a" becomes "/data/a/", while "/" already ends
  // in a separator and is kept.
  std::string result;
  if (picked.kind == host::ui::PickResult::Kind::Chosen) {
    result = PidlToPath(picked.path);
    // A chosen item without a path stays empty (a lone separator would name the file-system root).
    if (!result.empty() && result.back() != '/') result += '/';
  }
  return result;
}

void CDirDialog::OnInitialized(host::ui::PickerHandle& hwnd, const std::optional<std::string>& initialItem) {
  hwnd.setTitle(caption);
  if (initialItem) hwnd.setSelection(*initialItem);
}

void CDirDialog::OnSelChanged(host::ui::PickerHandle& hwnd, const std::optional<std::string>& item) {
  hwnd.setStatusText(PidlToPath(item));
}

int CDirDialog::OnValidateFailed(host::ui::PickerHandle*, const char* name) {
  std::string text = std::string("入力されたフォルダ名\r\n") + name + "\r\n" + "は無効なフォルダ名です。\r\n" +
                     "フォルダの選択を続行しますか？";
  // Yes, meaning go on choosing, gives 1; any other answer gives 0.
  return host::ui::questionBox("エラー", text) == host::ui::Answer::Yes ? 1 : 0;
}
