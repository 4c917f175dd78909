// The modal dialogs of the Win32 backend: MessageBoxW and the shell's
// folder picker (IFileOpenDialog with FOS_PICKFOLDERS, and
// FOS_ALLOWMULTISELECT for several folders), both owned by the
// active window so that it is disabled while they are open. Their buttons
// carry the toolkit's texts in the dialog language (dialog_texts_win32.h):
// the picker's through its own interface, the message box's set by a
// WH_CBT hook of the UI thread when the box is activated, the moment its
// controls exist and before it is drawn.
#include <shobjidl.h>

#include "backend.h"
#include "win32/common_win32.h"
#include "win32/dialog_texts_win32.h"

namespace kyv::toolkit::detail {
namespace {

// Releases a COM interface on every path out of a scope.
template <typename T>
struct ComRef {
  T* p = nullptr;
  ~ComRef() {
    if (p != nullptr) p->Release();
  }
};

// The message box being opened on the UI thread. A box opened from inside
// another's modal loop (a RunOnUiThread call) has a record and hook of its
// own; each hook relabels only the first dialog activated after it was set.
struct BoxLabel {
  HHOOK hook = nullptr;
  HWND box = nullptr;
  BoxLabel* outer = nullptr;
};
BoxLabel* innermost = nullptr;  // UI thread only

LRESULT CALLBACK LabelOnActivate(int code, WPARAM wParam, LPARAM lParam) {
  BoxLabel* label = innermost;
  if (code == HCBT_ACTIVATE && label != nullptr && label->box == nullptr) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (lstrcmpW(name, L"#32770") == 0) {
      label->box = window;
      // The box's one button (MB_OK), found by class, so the text does not
      // depend on which control ID the system gives it.
      HWND button = FindWindowExW(window, nullptr, L"Button", nullptr);
      if (button != nullptr) SetWindowTextW(button, win32::CurrentDialogTexts().ok);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void NativeMessageBox(const std::string& title, const std::string& text) {
  BoxLabel label;
  label.outer = innermost;
  label.hook = SetWindowsHookExW(WH_CBT, LabelOnActivate, nullptr, GetCurrentThreadId());
  innermost = &label;
  // Without the hook the box shows the system's own button text.
  MessageBoxW(GetActiveWindow(), win32::Widen(text).c_str(), win32::Widen(title).c_str(), MB_OK);
  innermost = label.outer;
  if (label.hook != nullptr) UnhookWindowsHookEx(label.hook);
}

namespace {

std::string PathOf(IShellItem* item) {
  PWSTR path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return {};
  std::string text = win32::Narrow(path);
  CoTaskMemFree(path);
  return text;
}

// The shell's folder picker, with several folders selectable when `several`.
DirectoryChoices PickFolders(const std::string& caption, bool several) {
  ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(&dialog.p)))) {
    return {};
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.p->GetOptions(&options);
  options |= FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
  if (several) options |= FOS_ALLOWMULTISELECT;
  dialog.p->SetOptions(options);
  dialog.p->SetTitle(win32::Widen(caption).c_str());
  const win32::DialogTexts& texts = win32::CurrentDialogTexts();
  dialog.p->SetOkButtonLabel(texts.choose);
  dialog.p->SetFileNameLabel(texts.folderLabel);
  ComRef<IFileDialog2> dialog2;  // Windows 7 and later
  if (SUCCEEDED(dialog.p->QueryInterface(IID_IFileDialog2, reinterpret_cast<void**>(&dialog2.p)))) {
    dialog2.p->SetCancelButtonLabel(texts.cancel);
  }
  if (FAILED(dialog.p->Show(GetActiveWindow()))) return {};  // cancelled, or no dialog
  ComRef<IShellItemArray> items;
  if (FAILED(dialog.p->GetResults(&items.p))) return {};
  DWORD count = 0;
  if (FAILED(items.p->GetCount(&count))) return {};
  DirectoryChoices choices{true, {}};
  for (DWORD i = 0; i < count; ++i) {
    ComRef<IShellItem> item;
    if (FAILED(items.p->GetItemAt(i, &item.p))) continue;
    std::string path = PathOf(item.p);
    if (!path.empty()) choices.paths.push_back(std::move(path));
  }
  if (choices.paths.empty()) return {};
  return choices;
}

}  // namespace

DirectoryChoice NativePickDirectory(const std::string& caption) {
  const DirectoryChoices choices = PickFolders(caption, false);
  if (!choices.chosen) return {};
  return {true, choices.paths.front()};
}

DirectoryChoices NativePickDirectories(const std::string& caption) { return PickFolders(caption, true); }

}  // namespace kyv::toolkit::detail
