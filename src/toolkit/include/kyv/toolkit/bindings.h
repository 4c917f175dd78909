// The binding table of a window class: its control members and its handlers,
// each under its name, as member pointers (no reflection, no strings handed to
// the widget toolkit).
//
// A window class lists every control member and every handler that its
// stored layout names:
//
//   const kyv::toolkit::Bindings& TFormMain::GetBindings() const {
//     static const auto table = kyv::toolkit::MakeBindings<TFormMain>({
//         {"ButtonAdd", &TFormMain::ButtonAdd},            // Button* member
//         {"OnButtonAddClick", &TFormMain::OnButtonAddClick},
//         {"OnFormClose", &TFormMain::OnFormClose},        // with CloseAction&
//     });
//     return table;
//   }
//
// CreateFromLayout checks the table against the layout: a name on either side
// without its counterpart, a member whose type does not fit the control's
// kind, or a handler whose signature does not fit its event, fails the
// creation with a message naming each problem.
//
// Thread: tables are immutable once built; building one is thread-safe.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "kyv/toolkit/controls.h"

namespace kyv::toolkit {

class Window;

// What the close handler decides: Hide keeps the window and its state (it
// can be shown again); Free releases the window once the handler has
// returned and control is back in the event loop.
enum class CloseAction { Hide, Free };

struct Binding {
  enum class Type { Control, Handler, CloseHandler };
  std::string name;
  Type type = Type::Control;
  // Control: stores the control in the member; returns false when the
  // control's kind does not fit the member's type.
  std::function<bool(Window&, Control*)> assign;
  // Handler: calls the member function with the sender.
  std::function<void(Window&, Object&)> handle;
  // CloseHandler: calls the member function with the sender and the action.
  std::function<void(Window&, Object&, CloseAction&)> handleClose;
};

using Bindings = std::vector<Binding>;

// One entry of a window class's table; converts from a member pointer.
template <typename W>
struct BindingEntry {
  template <typename C>
    requires std::derived_from<C, Control>
  BindingEntry(std::string n, C* W::*member) : binding{std::move(n), Binding::Type::Control, {}, {}, {}} {
    binding.assign = [member](Window& w, Control* c) {
      auto* typed = dynamic_cast<C*>(c);
      if (typed == nullptr) return false;
      static_cast<W&>(w).*member = typed;
      return true;
    };
  }
  BindingEntry(std::string n, void (W::*handler)(Object&))
      : binding{std::move(n), Binding::Type::Handler, {}, {}, {}} {
    binding.handle = [handler](Window& w, Object& sender) { (static_cast<W&>(w).*handler)(sender); };
  }
  BindingEntry(std::string n, void (W::*handler)(Object&, CloseAction&))
      : binding{std::move(n), Binding::Type::CloseHandler, {}, {}, {}} {
    binding.handleClose = [handler](Window& w, Object& sender, CloseAction& action) {
      (static_cast<W&>(w).*handler)(sender, action);
    };
  }
  Binding binding;
};

template <typename W>
Bindings MakeBindings(std::vector<BindingEntry<W>> entries) {
  Bindings out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(std::move(e.binding));
  return out;
}

}  // namespace kyv::toolkit
