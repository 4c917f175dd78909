// The list view of the Qt backend: a QTableWidget in report style.
//
// The cells' texts are also kept here, so cells appended beyond the column
// count survive until their column exists. Thread: UI thread only.
#pragma once

#include <QWidget>

#include "kyv/toolkit/layout.h"
#include "qt/control_qt.h"

namespace kyv::toolkit::qt {

Placed* NewListView(const ControlLayout& layout, QWidget* parent, Size baseParent);

}  // namespace kyv::toolkit::qt
