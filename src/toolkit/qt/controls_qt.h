// The simple Qt controls: label, button, group box, edit, progress bar and
// drop-down list. Each wraps one widget created as a child of `parent`; the
// widget belongs to the Qt widget tree, the wrapper to the window's form.
//
// Thread: UI thread only.
#pragma once

#include <QWidget>

#include "kyv/toolkit/controls.h"
#include "kyv/toolkit/layout.h"
#include "qt/control_qt.h"

namespace kyv::toolkit::qt {

// Builds the control `layout` describes inside `parent`, whose base size is
// `baseParent`. Returns nullptr for ListView (list_view_qt.h builds those).
Placed* NewSimpleControl(const ControlLayout& layout, QWidget* parent, Size baseParent);

}  // namespace kyv::toolkit::qt
