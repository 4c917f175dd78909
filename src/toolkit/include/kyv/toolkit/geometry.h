// Plain geometry values of the toolkit layer: sizes and rectangles in pixels.
//
// A rectangle's left/top are relative to the client area of the control's
// parent (the window, or the group box the control sits in). These are plain
// values; any thread may use its own copies.
#pragma once

namespace kyv::toolkit {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kyv::toolkit
