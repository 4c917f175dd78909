// The texts the Win32 backend puts into the system's dialogs itself: the
// message box's button and the folder picker's buttons and name label, in
// the language SetDialogLocale chose. The system's own texts for them come
// from the language packs Windows has installed, which need not include the
// interface language; these do not depend on them.
//
// Thread: UI thread only (SetDialogLocale and the dialogs run there). No
// failure: an unknown locale gives the English texts.
#pragma once

namespace kyv::toolkit::win32 {

struct DialogTexts {
  const wchar_t* ok;           // the message box's one button
  const wchar_t* choose;       // the picker's button that takes the folder
  const wchar_t* cancel;       // the picker's button that cancels
  const wchar_t* folderLabel;  // the picker's label before the folder's name
};

const DialogTexts& CurrentDialogTexts();

}  // namespace kyv::toolkit::win32
