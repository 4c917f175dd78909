// Toolkit-neutral helpers of the core that backends and tests use: anchor
// arithmetic, the tab chain of a layout, the layout/binding check, and the
// registry of live windows.
//
// Thread: the pure functions may run anywhere; the window registry is
// UI-thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kyv/toolkit/bindings.h"
#include "kyv/toolkit/layout.h"
#include "kyv/toolkit/window.h"

namespace kyv::toolkit::detail {

// Where a control placed at `base` in a parent of size `baseParent` goes when
// the parent has size `parent`, following its anchors (layout.h).
Rect AnchoredBounds(Rect base, unsigned anchors, Size baseParent, Size parent);

// The client area of a group box of size `box` whose design client area is
// `client` (0 × 0: a default frame). Its left/top are in the box's coordinates.
Rect GroupClientRect(Size box, Size designBox, Size client);

// The layout's controls in focus order: the window's tab stops by their
// tab order, each group box followed by its own children's tab stops.
std::vector<std::string> TabChain(const Layout& layout);

// Every mismatch between the layout and the binding table, one text each;
// empty when they fit.
std::vector<std::string> CheckBindings(const Layout& layout, const Bindings& bindings);

// The live windows, owned here.
Window* AdoptWindow(std::unique_ptr<Window> window);
// Releases `window` once control is back in the event loop.
void FreeWindowLater(Window* window);
// Called by the close path of every window.
void WindowClosed(Window* window);
// Releases every live window now (Application teardown).
void ReleaseAllWindows();

struct WindowAccess {
  static void Attach(Window& w, std::string typeName, std::unique_ptr<FormBackend> form);
  static FormBackend* Form(const Window& w);
};

// The UI-thread state behind RunOnUiThread.
void BeginUiThread();  // on the thread that becomes the UI thread
void EndUiThread();    // releases a waiting caller; later calls return at once

}  // namespace kyv::toolkit::detail
