// The list view of the Qt backend: a QTableWidget in report style, drawing
// the list's model (list_view.h) and reporting the user's selection and
// edits back to it. Thread: UI thread only.
#pragma once

#include <QWidget>

#include "kyv/toolkit/layout.h"
#include "qt/control_qt.h"

namespace kyv::toolkit::qt {

Placed* NewListView(const ControlLayout& layout, QWidget* parent, Size baseParent);

}  // namespace kyv::toolkit::qt
