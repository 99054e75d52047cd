// The folder chooser: shows a chooser with a caption and a prompt, optionally preselecting a
// folder, keeps the selected folder's path in the chooser's status line, and returns the chosen
// folder's path with one trailing '/', or an empty string when the user cancels.
#pragma once

#include <optional>
#include <string>

#include "host/dialogs/dialogs.hpp"
#include "pro_common/class/win_types.hpp"

// Chooser flags: file-system folders only, and a status line.
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_STATUSTEXT = 0x0004;

class CDirDialog {
 public:
  CDirDialog(HWND owner, const std::string& caption, const std::string& prompt, const std::string& rootPath,
             const std::string& initialPath, UINT flags);
  virtual ~CDirDialog() = default;

  // Throws my_error when no chooser can be shown.
  std::string Browse();

  // An item is a folder path; none for an empty path or one that is not an existing folder.
  static std::optional<std::string> PathToPidl(const std::string& path);
  static std::string PidlToPath(const std::optional<std::string>& item);

 protected:
  virtual void OnInitialized(host::ui::PickerHandle& hwnd, const std::optional<std::string>& initialItem);
  virtual void OnSelChanged(host::ui::PickerHandle& hwnd, const std::optional<std::string>& item);
  // Never called by this platform's chooser (it offers no edit box); kept for derived choosers.
  virtual int OnValidateFailed(host::ui::PickerHandle* hwnd, const char* name);

 public:
  HWND owner;
  std::string caption;
  std::string prompt;
  std::string rootPath;
  std::string initialPath;
  UINT flags;
};
