// The controls a window is made of, as small abstract interfaces.
//
// The backend creates every control from the window's stored layout and owns
// it; a window holds plain pointers to its controls (bound by name) that stay
// valid for the window's lifetime. All texts are UTF-8.
//
// Thread: every operation here is UI-thread only. Other threads reach a
// control through RunOnUiThread (application.h).
//
// The operations marked "as the user" fire the control's event exactly as a
// user's action would; tests and scripted callers use them. Setters called by
// code fire no event, except Edit::SetText, which fires the edit's change
// event as typing does.
#pragma once

#include <string>
#include <string_view>

#include "kyv/toolkit/geometry.h"

namespace kyv::toolkit {

// Anything that can be the sender of an event: a control or a window.
class Object {
 public:
  virtual ~Object() = default;
  virtual std::string Name() const = 0;
};

class Control : public Object {
 public:
  // Position and size in the parent's client area.
  virtual Rect Bounds() const = 0;
  virtual void SetBounds(Rect bounds) = 0;
  virtual bool IsVisible() const = 0;
};

class Label : public Control {
 public:
  virtual std::string Caption() const = 0;
  // An auto-size label takes the size of its new text.
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void Click() = 0;  // as the user
};

class Button : public Control {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void Click() = 0;  // as the user
};

class GroupBox : public Control {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // The area its children are placed in, in its own coordinates.
  virtual Rect ClientRect() const = 0;
};

class Edit : public Control {
 public:
  virtual std::string Text() const = 0;
  // Fires the change event when the text differs from the current one.
  virtual void SetText(std::string_view text) = 0;
  // The text shown while the pointer rests on the edit (lines separated by
  // line feeds); empty for none.
  virtual std::string ToolTip() const = 0;
  virtual void SetToolTip(std::string_view text) = 0;
};

// A drop-down list. Indices count from 0; -1 means nothing is selected.
class ComboBox : public Control {
 public:
  // List-only: the user can only choose an item, not type a text.
  virtual void SetListOnly(bool listOnly) = 0;
  virtual bool IsListOnly() const = 0;
  virtual void SetItemHeight(int pixels) = 0;
  virtual int ItemHeight() const = 0;
  virtual void AddItem(std::string_view text) = 0;
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int index) const = 0;  // empty when out of range
  virtual int SelectedIndex() const = 0;
  // Selects item `index`; any index outside the items selects nothing.
  virtual void SetSelectedIndex(int index) = 0;
  // As the user: selects `index` and fires the change event.
  virtual void Choose(int index) = 0;
};

class ProgressBar : public Control {
 public:
  virtual void SetMinimum(int value) = 0;
  virtual void SetMaximum(int value) = 0;
  virtual void SetPosition(int value) = 0;
  virtual int Minimum() const = 0;
  virtual int Maximum() const = 0;
  virtual int Position() const = 0;
};

}  // namespace kyv::toolkit
