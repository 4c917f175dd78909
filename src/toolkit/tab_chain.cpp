// Focus order of a layout: siblings by tab order, group boxes expanded in
// place.
#include <algorithm>

#include "core.h"

namespace kyv::toolkit::detail {
namespace {

void AppendSiblings(const Layout& layout, const std::string& parent, std::vector<std::string>& out, int depth) {
  if (depth > static_cast<int>(layout.controls.size())) return;  // a parent cycle
  std::vector<const ControlLayout*> stops;
  for (const auto& c : layout.controls) {
    if (c.parent == parent && c.tabOrder >= 0) stops.push_back(&c);
  }
  std::stable_sort(stops.begin(), stops.end(),
                   [](const ControlLayout* a, const ControlLayout* b) { return a->tabOrder < b->tabOrder; });
  for (const auto* c : stops) {
    out.push_back(c->name);
    if (c->kind == ControlKind::GroupBox) AppendSiblings(layout, c->name, out, depth + 1);
  }
}

}  // namespace

std::vector<std::string> TabChain(const Layout& layout) {
  std::vector<std::string> out;
  AppendSiblings(layout, "", out, 0);
  return out;
}

}  // namespace kyv::toolkit::detail
