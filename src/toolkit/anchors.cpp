// Anchor arithmetic and group box client areas. Every placement is computed
// from the control's base rectangle and the parent size it was given for, so
// repeated resizes never accumulate rounding.
#include <algorithm>

#include "core.h"

namespace kyv::toolkit::detail {
namespace {

// One axis: start and length of a control whose parent grew by `delta`.
void Place(int& start, int& length, bool nearEdge, bool farEdge, int delta) {
  if (nearEdge && farEdge) {
    length = std::max(0, length + delta);
  } else if (farEdge) {
    start += delta;
  } else if (!nearEdge) {
    start += delta / 2;
  }
}

}  // namespace

Rect AnchoredBounds(Rect base, unsigned anchors, Size baseParent, Size parent) {
  Rect r = base;
  Place(r.left, r.width, anchors & kAnchorLeft, anchors & kAnchorRight, parent.width - baseParent.width);
  Place(r.top, r.height, anchors & kAnchorTop, anchors & kAnchorBottom, parent.height - baseParent.height);
  return r;
}

Rect GroupClientRect(Size box, Size designBox, Size client) {
  if (client.width <= 0 || client.height <= 0) {
    client = {designBox.width - 10, designBox.height - 19};
  }
  const int frameX = std::max(0, designBox.width - client.width);
  const int frameY = std::max(0, designBox.height - client.height);
  const int side = frameX / 2;
  const int top = std::max(0, frameY - side);
  return {side, top, std::max(0, box.width - frameX), std::max(0, box.height - frameY)};
}

}  // namespace kyv::toolkit::detail
