// Stored window layouts: toolkit-neutral tables that describe a window type.
//
// A `Layout` names the window's caption, client size, size limits, the form's
// events with their handler names, and every control with its kind, position,
// anchors, layout text, tab order, style and events. Layouts are plain data,
// written as C++ tables by the window's author and handed to `RegisterLayout`
// (application.h); the backend builds native widgets from them. Nothing here
// touches a widget, so tables may be built on any thread, also during static
// initialisation.
#pragma once

#include <string>
#include <vector>

#include "kyv/toolkit/geometry.h"

namespace kyv::toolkit {

enum class ControlKind { Label, Edit, Button, GroupBox, ListView, ComboBox, ProgressBar };

// Events a layout can bind. Supported pairs: the form: Create, Close, Resize,
// Click; Button: Click; Label: Click; Edit: Change; ComboBox: Change.
enum class Event { Create, Close, Resize, Click, Change };

// Anchors: the edges of the parent's client area a control keeps its distance
// to when the parent is resized. Left+Right stretches, Right alone moves with
// the right edge; with neither, the control moves by half of the change
// (it stays centred on its original relative position). Same vertically.
enum Anchor : unsigned {
  kAnchorTop = 1u << 0,
  kAnchorLeft = 1u << 1,
  kAnchorRight = 1u << 2,
  kAnchorBottom = 1u << 3,
};
inline constexpr unsigned kAnchorTopLeft = kAnchorTop | kAnchorLeft;
inline constexpr unsigned kAnchorAll = kAnchorTop | kAnchorLeft | kAnchorRight | kAnchorBottom;

// Style flags of a control. Alignment applies to labels; kStyleAutoSize makes
// a label take the size of its text whenever its caption changes.
enum Style : unsigned {
  kStyleAlignRight = 1u << 0,
  kStyleAlignHCenter = 1u << 1,
  kStyleAlignVCenter = 1u << 2,
  kStyleAutoSize = 1u << 3,
};
inline constexpr unsigned kStyleAlignCenter = kStyleAlignHCenter | kStyleAlignVCenter;

// One event of a control or of the form and the name of the handler that the
// window's binding table provides for it. The name must be "On" + control
// name ("Form" for the window itself) + the event's name, e.g.
// "OnButtonAddClick", "OnFormCreate".
struct EventBinding {
  Event event = Event::Click;
  std::string handler{};
};

struct ControlLayout {
  std::string name{};       // also the name of the window member it binds to
  ControlKind kind = ControlKind::Label;
  Rect bounds{};            // in the parent's client area, at the design size
  unsigned anchors = kAnchorTopLeft;
  std::string text{};       // caption (label, button, group box) or text (edit)
  int tabOrder = -1;        // position among the siblings' tab stops; -1: none
  unsigned style = 0;       // Style flags
  int itemHeight = 0;       // drop-down list: height of one item; 0: default
  std::string parent{};     // name of the group box it sits in; empty: the window
  Size client{};            // group box: design size of its client area
  std::vector<EventBinding> events{};
};

struct Layout {
  std::string caption{};    // layout caption; windows usually replace it
  Size clientSize{};
  Size minSize{};           // 0 × 0: no minimum
  Size maxSize{};           // 0 × 0: no maximum; equal to minSize: fixed size,
                            // no maximise box (window.h)
  std::vector<EventBinding> events{};  // the form's own events
  std::vector<ControlLayout> controls{};
};

// The name an event has in handler names: "Create", "Close", "Resize",
// "Click", "Change".
const char* EventName(Event event);

}  // namespace kyv::toolkit
