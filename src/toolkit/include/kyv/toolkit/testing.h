// What tests need beyond the window operations: running the UI thread's
// pending events, input delivered the way the system delivers a user's, and
// where a window sits on the screen. Every backend implements all of it, so
// the same tests drive each backend's native windows.
//
// The input functions go through the native input path (the toolkit's own
// event dispatch or the system's window messages), not through the control's
// handler directly, so they prove that the native control reports its event.
// Coordinates are in the toolkit's pixels (the layouts' units).
//
// Thread: UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kyv/toolkit/controls.h"
#include "kyv/toolkit/geometry.h"
#include "kyv/toolkit/list_view.h"
#include "kyv/toolkit/window.h"

namespace kyv::toolkit::testing {

// Runs every event that is pending for the UI thread now (posted calls,
// window messages), waiting up to `maxWaitMs` milliseconds for the first one
// when none is pending; returns without waiting when `maxWaitMs` is 0.
void PumpEvents(int maxWaitMs = 0);

// A left button press and release at the centre of `control`, delivered to
// whatever window the system finds at that point.
void NativeClick(Control& control);
// The same at (x, y) of the window's client area.
void NativeClickAt(Window& window, int x, int y);

// The Tab key pressed and released, going to the control that has the
// keyboard focus in `window`, and the name of that control (empty when no
// control of the window has it).
void NativeTab(Window& window);
std::string FocusedControl(const Window& window);

// A left button press and release on row `row` of `list` (its first cell),
// as the user's click that selects it; nothing when the row does not exist.
void NativeClickRow(ListView& list, int row);

// Opens the context menu of `list` as a right click at (x, y) of the list
// does, returns the captions of the menu that opened (empty when none did)
// and, before the menu closes, chooses item `choose` (-1: none).
std::vector<std::string> NativeContextMenu(ListView& list, int x, int y, int choose);

// Runs `open`, which shows a real modal dialog (hooks off), and once the
// dialog is up returns the texts of its visible buttons, as the dialog shows
// them (mnemonic marks included), after cancelling it.
std::vector<std::string> NativeDialogButtons(const std::function<void()>& open);

// Runs `open`, which shows a real directory picker (hooks off), and once it
// is up types `names` into its name field and presses its OK button, as a
// user does; a picker that refuses the names (still up a few seconds later)
// is cancelled.
void NativePickerTyped(const std::function<void()>& open, const std::string& names);

// The window's frame on the screen and the work area of its screen, in
// screen pixels.
Rect FrameOnScreen(const Window& window);
Rect ScreenWorkArea(const Window& window);
// Moves the window's frame to (x, y) of the screen.
void MoveWindowTo(Window& window, int x, int y);

// Minimises the window as its title bar's button does, and what the system
// says of it: minimised, the active window, and whether its title bar
// offers the maximise box and its frame the sizing border.
void Minimize(Window& window);
bool IsMinimized(const Window& window);
bool IsActive(const Window& window);
bool HasMaximizeBox(const Window& window);
bool HasSizingBorder(const Window& window);

}  // namespace kyv::toolkit::testing
