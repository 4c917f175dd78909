// What the Win32 backend's other files need of a form: its window handle,
// the window class of the UI thread's hidden message window, and the probe
// through which tests look into an open context menu.
//
// Thread: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "backend.h"
#include "win32/common_win32.h"

namespace kyv::toolkit::win32 {

// Hands one message of the UI thread's queue on: keys that move the focus
// between a form's controls to the dialog manager, everything else to its
// window. The event loop and the tests' pump both use it.
void DispatchUiMessage(MSG& msg);

// The form's top-level window; nullptr for a form of another backend.
HWND FormHandle(const detail::FormBackend* form);

// The name of the form's control that has the keyboard focus (or holds the
// window that has it); empty when none has.
std::string FocusedControlName(const detail::FormBackend* form);

// A control's child window; nullptr for a control of another backend.
HWND ControlHandle(const Control& control);

// While armed, the next context menu that opens is read and closed again at
// once, choosing item `choose` (-1: none); nothing waits for a user.
struct MenuProbe {
  bool armed = false;
  int choose = -1;
  bool opened = false;
  std::vector<std::string> captions;
  UINT chosenId = 0;
};
MenuProbe& TheMenuProbe();

}  // namespace kyv::toolkit::win32
