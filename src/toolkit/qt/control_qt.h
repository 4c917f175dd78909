// The common part of every Qt control: its widget, its name and its place.
//
// A control keeps a base rectangle and the parent size it was given for; on
// every relayout of its window it is placed by its anchors relative to its
// parent widget's current size. SetBounds makes the new rectangle the base
// for the parent's current size. The widget belongs to the Qt widget tree of
// its window; this object does not delete it.
//
// Thread: UI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core.h"
#include "kyv/toolkit/controls.h"
#include "kyv/toolkit/layout.h"

namespace kyv::toolkit::qt {

class Placed {
 public:
  virtual ~Placed() = default;
  virtual void Relayout() = 0;
  // Calls `fire` on `event`; false when this kind has no such event.
  virtual bool Connect(Event, std::function<void()>) { return false; }
  // The widget that children of this control go into; nullptr for all but
  // group boxes.
  virtual QWidget* ChildArea() { return nullptr; }
  virtual QWidget* Widget() = 0;
};

template <typename Interface>
class QtControl : public Interface, public Placed {
 public:
  QtControl(QWidget* widget, const ControlLayout& layout, Size baseParent)
      : widget_(widget), name_(layout.name), base_(layout.bounds), baseParent_(baseParent),
        anchors_(layout.anchors) {
    widget_->setGeometry(base_.left, base_.top, base_.width, base_.height);
  }

  std::string Name() const override { return name_; }
  Rect Bounds() const override {
    const QRect g = widget_->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
  }
  void SetBounds(Rect bounds) override {
    base_ = bounds;
    baseParent_ = ParentSize();
    Place(bounds);
  }
  bool IsVisible() const override { return widget_->isVisible(); }
  QWidget* Widget() override { return widget_; }

  void Relayout() override { Place(detail::AnchoredBounds(base_, anchors_, baseParent_, ParentSize())); }

 protected:
  // Sets the widget's geometry; controls that size themselves override it.
  virtual void Place(Rect r) { widget_->setGeometry(r.left, r.top, r.width, r.height); }

  Size ParentSize() const {
    const QWidget* p = widget_->parentWidget();
    return p != nullptr ? Size{p->width(), p->height()} : Size{};
  }

  QWidget* widget_;

 private:
  std::string name_;
  Rect base_;
  Size baseParent_;
  unsigned anchors_;
};

}  // namespace kyv::toolkit::qt
