// The layout against the window class's binding table: every name on one
// side needs its counterpart on the other, with the right kind.
#include <map>
#include <set>

#include "core.h"

namespace kyv::toolkit::detail {
namespace {

bool Supports(ControlKind kind, Event event) {
  switch (kind) {
    case ControlKind::Button:
    case ControlKind::Label: return event == Event::Click;
    case ControlKind::Edit:
    case ControlKind::ComboBox: return event == Event::Change;
    default: return false;
  }
}

// The window has every event but Change.
bool FormSupports(Event event) { return event != Event::Change; }

// Collects problems instead of stopping at the first. byName_ points into the caller's table,
// which must outlive the checker.
class Checker {
 public:
  explicit Checker(const Bindings& bindings) {
    for (const auto& b : bindings) {
      // emplace keeps the first entry of a repeated name, so later checks use that one's type.
      if (!byName_.emplace(b.name, &b).second) problems_.push_back("binding " + b.name + " is listed twice");
    }
  }

  // A wrong name and a wrong type are reported separately, so one handler can add two problems.
  // The lookup uses the name the layout gives, not the expected one.
  void Handler(const std::string& owner, Event event, const std::string& handler) {
    const std::string expected = "On" + owner + EventName(event);
    if (handler != expected) {
      problems_.push_back("handler " + handler + " of " + owner + " should be named " + expected);
    }
    auto it = byName_.find(handler);
    if (it == byName_.end()) {
      problems_.push_back("handler " + handler + " is not in the binding table");
      // Nothing to compare or mark as used without an entry.
      return;
    }
    const auto wanted = event == Event::Close ? Binding::Type::CloseHandler : Binding::Type::Handler;
    if (it->second->type != wanted) {
      problems_.push_back(handler + (event == Event::Close ? " must take (Object&, CloseAction&)"
                                                           : " must be a handler taking (Object&)"));
    }
    // Marked even when its type is wrong, so that Finish() does not also call it absent from the
    // layout.
    used_.insert(handler);
  }

  void Member(const ControlLayout& c) {
    auto it = byName_.find(c.name);
    if (it == byName_.end() || it->second->type != Binding::Type::Control) {
      // Also reported when the name exists but belongs to a handler entry.
      problems_.push_back("control " + c.name + " has no member in the binding table");
    }
    used_.insert(c.name);
  }

  // Call last and once: what was never marked as used is left over from the table, and the list is
  // moved out.
  std::vector<std::string> Finish() {
    for (const auto& [name, b] : byName_) {
      if (!used_.count(name)) problems_.push_back("binding " + name + " is not in the layout");
    }
    return std::move(problems_);
  }

  std::vector<std::string>& problems() { return problems_; }

 private:
  std::map<std::string, const Binding*> byName_;
  std::set<std::string> used_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> CheckBindings(const Layout& layout, const Bindings& bindings) {
  Checker check(bindings);
  for (const auto& e : layout.events) {
    if (!FormSupports(e.event)) {
      check.problems().push_back(std::string("the window has no ") + EventName(e.event) + " event");
    }
    // Checked even for an event the window lacks, so the handler's own problems show in the same
    // pass.
    check.Handler("Form", e.event, e.handler);
  }
  // Holds only the controls already passed, so a parent listed after its child, or a control
  // naming itself, is not found.
  std::map<std::string, ControlKind> seen;
  for (const auto& c : layout.controls) {
    if (c.name.empty()) {
      check.problems().push_back("a control has no name");
      // Without a name there is nothing to look up, so its parent and events are skipped as well.
      continue;
    }
    if (seen.count(c.name)) check.problems().push_back("control " + c.name + " is listed twice");
    if (!c.parent.empty()) {
      auto p = seen.find(c.parent);
      if (p == seen.end() || p->second != ControlKind::GroupBox) {
        check.problems().push_back("parent " + c.parent + " of " + c.name + " is not a group box listed before it");
      }
    }
    // For a repeated name the first kind stays, and children are checked against that.
    seen.emplace(c.name, c.kind);
    check.Member(c);
    for (const auto& e : c.events) {
      if (!Supports(c.kind, e.event)) {
        check.problems().push_back("control " + c.name + " has no " + EventName(e.event) + " event");
      }
      check.Handler(c.name, e.event, e.handler);
    }
  }
  return check.Finish();
}

}  // namespace kyv::toolkit::detail
