// The list view of the Win32 backend: a WC_LISTVIEW control, drawing the
// list's model (list_view.h) and reporting the user's selection back to it.
// Column widths are in layout pixels and follow the form's DPI. Thread: UI
// thread only.
#pragma once

#include "kyv/toolkit/layout.h"
#include "win32/control_win32.h"
#include "win32/menu_win32.h"

namespace kyv::toolkit::win32 {

class ContextMenuSource {
 public:
  virtual ~ContextMenuSource() = default;
  virtual Win32PopupMenu* ContextMenu() const = 0;
};

Placed* NewListView(Host& host, const ControlLayout& layout, Placed* parent);

}  // namespace kyv::toolkit::win32
