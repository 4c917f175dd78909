// The modal dialogs of the Win32 backend: MessageBoxW and the shell's
// folder picker (IFileOpenDialog with FOS_PICKFOLDERS), both owned by the
// active window so that it is disabled while they are open.
#include <shobjidl.h>

#include "backend.h"
#include "win32/common_win32.h"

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

}  // namespace

void NativeMessageBox(const std::string& title, const std::string& text) {
  MessageBoxW(GetActiveWindow(), win32::Widen(text).c_str(), win32::Widen(title).c_str(), MB_OK);
}

DirectoryChoice NativePickDirectory(const std::string& caption) {
  ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(&dialog.p)))) {
    return {};
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.p->GetOptions(&options);
  dialog.p->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog.p->SetTitle(win32::Widen(caption).c_str());
  if (FAILED(dialog.p->Show(GetActiveWindow()))) return {};  // cancelled, or no dialog
  ComRef<IShellItem> item;
  if (FAILED(dialog.p->GetResult(&item.p))) return {};
  PWSTR path = nullptr;
  if (FAILED(item.p->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return {};
  DirectoryChoice choice{true, win32::Narrow(path)};
  CoTaskMemFree(path);
  return choice;
}

}  // namespace kyv::toolkit::detail
