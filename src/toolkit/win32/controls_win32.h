// The simple Win32 controls: label (STATIC), button, group box (BUTTON with
// BS_GROUPBOX), edit, progress bar (PROGRESS_CLASS) and drop-down list
// (COMBOBOX). Each wraps one child window of its form; the wrapper belongs
// to the form, which destroys the windows with its own.
//
// Thread: UI thread only.
#pragma once

#include "kyv/toolkit/layout.h"
#include "win32/control_win32.h"

namespace kyv::toolkit::win32 {

// Builds the control `layout` describes; `parent` is its group box or
// nullptr. Returns nullptr for ListView (list_view_win32.h builds those).
Placed* NewSimpleControl(Host& host, const ControlLayout& layout, Placed* parent);

}  // namespace kyv::toolkit::win32
