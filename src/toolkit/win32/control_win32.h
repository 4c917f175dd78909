// The common part of every Win32 control: its child window, its name and
// its place.
//
// Every control is a child window of its form, also those inside a group box
// (a group box is a frame drawn on the form, not a parent window), so the
// form receives every control's notifications. A control keeps a base
// rectangle in its parent's client area (the form, or the group box's client
// area) and the parent size it was given for; each relayout places it by its
// anchors for the parent's current size. Rectangles are in layout pixels;
// the form's DPI turns them into physical pixels.
//
// Thread: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "core.h"
#include "kyv/toolkit/controls.h"
#include "kyv/toolkit/layout.h"
#include "win32/common_win32.h"

namespace kyv::toolkit::win32 {

// What a control needs of its form.
class Host {
 public:
  virtual ~Host() = default;
  virtual HWND Handle() const = 0;
  virtual UINT Dpi() const = 0;
  virtual HFONT Font() const = 0;
  virtual Size ClientLogical() const = 0;  // the form's client area in layout pixels
  virtual int NewControlId() = 0;
};

class Placed {
 public:
  virtual ~Placed() = default;
  virtual void Relayout() = 0;
  // The form's DPI or font changed: take the new font and re-place.
  virtual void Restyle() = 0;
  // Calls `fire` on `event`; false when this kind has no such event.
  virtual bool Connect(Event, std::function<void()>) { return false; }
  // A WM_COMMAND notification from the control's window.
  virtual void OnCommand(WORD) {}
  // Owner-drawn controls: WM_DRAWITEM for one of their items.
  virtual void OnDrawItem(const DRAWITEMSTRUCT&) {}
  virtual bool TakesFocus() const { return true; }
  // Group boxes: the client area in layout pixels, in the form's coordinates.
  virtual Rect ChildArea() const { return {}; }
  virtual bool IsGroupBox() const { return false; }
  virtual HWND Handle() const = 0;
  virtual int Id() const = 0;
};

template <typename Interface>
class Win32Control : public Interface, public Placed {
 public:
  Win32Control(Host& host, const ControlLayout& layout, Placed* parent, const wchar_t* windowClass, DWORD style,
               DWORD exStyle, std::string_view text)
      : host_(host), parent_(parent), name_(layout.name), base_(layout.bounds), anchors_(layout.anchors),
        placed_(layout.bounds), id_(host.NewControlId()) {
    baseParent_ = ParentSize();
    hwnd_ = CreateWindowExW(exStyle, windowClass, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                            host.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                            GetModuleHandleW(nullptr), nullptr);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(host.Font()), FALSE);
  }
  ~Win32Control() override = default;

  std::string Name() const override { return name_; }
  Rect Bounds() const override { return placed_; }
  void SetBounds(Rect bounds) override {
    base_ = bounds;
    baseParent_ = ParentSize();
    Place(bounds);
  }
  bool IsVisible() const override { return IsWindowVisible(hwnd_) != FALSE; }

  void Relayout() override { Place(detail::AnchoredBounds(base_, anchors_, baseParent_, ParentSize())); }
  void Restyle() override {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(host_.Font()), TRUE);
    Place(placed_);
  }
  HWND Handle() const override { return hwnd_; }
  int Id() const override { return id_; }

 protected:
  // Records the rectangle and moves the window there; controls that size
  // themselves override it.
  virtual void Place(Rect r) {
    placed_ = r;
    MoveNative(r, ExtraHeight());
  }
  // Physical pixels the window is taller than its rectangle.
  virtual int ExtraHeight() const { return 0; }

  // Moves the window to `r` (layout pixels, parent's client area), `extra`
  // physical pixels taller.
  void MoveNative(Rect r, int extra) {
    const UINT dpi = host_.Dpi();
    const Rect area = parent_ != nullptr ? parent_->ChildArea() : Rect{};
    const int left = Scale(area.left + r.left, dpi);
    const int top = Scale(area.top + r.top, dpi);
    const int right = Scale(area.left + r.left + r.width, dpi);
    const int bottom = Scale(area.top + r.top + r.height, dpi);
    SetWindowPos(hwnd_, nullptr, left, top, right - left, bottom - top + extra, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  Size ParentSize() const {
    if (parent_ == nullptr) return host_.ClientLogical();
    const Rect area = parent_->ChildArea();
    return {area.width, area.height};
  }

  Host& host_;
  Placed* parent_;
  HWND hwnd_ = nullptr;

 private:
  std::string name_;
  Rect base_;
  Size baseParent_{};
  unsigned anchors_;
  Rect placed_;
  int id_;
};

}  // namespace kyv::toolkit::win32
