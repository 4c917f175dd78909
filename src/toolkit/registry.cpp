// The layout registry and CreateFromLayout: build the native form, bind the
// members and handlers, apply the tab order, run the create handler.
#include <map>
#include <mutex>

#include "backend.h"
#include "core.h"
#include "kyv/toolkit/application.h"

namespace kyv::toolkit {
namespace {

struct Registration {
  Layout layout;
  WindowFactory factory;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, Registration> byType;
};

// Built on the first call, so registrations made during static initialisation work whatever order
// the files are initialised in.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// FormHandlers and CreateFromLayout use the result without a null test, so the names they look up
// must have passed CheckBindings.
const Binding* Find(const Bindings& bindings, const std::string& name) {
  for (const auto& b : bindings) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

// The form-level handlers, wired to the native window's callbacks.
detail::FormCallbacks FormHandlers(Window* w, const Layout& layout, const Bindings& bindings) {
  detail::FormCallbacks cb;
  std::function<void(Window&, Object&, CloseAction&)> onClose;
  for (const auto& e : layout.events) {
    const Binding* b = Find(bindings, e.handler);
    if (e.event == Event::Close) onClose = b->handleClose;
    // The handler is copied into the callback, because the callback outlives the layout it was
    // found through.
    if (e.event == Event::Resize) cb.onResize = [w, h = b->handle] { h(*w, *w); };
    if (e.event == Event::Click) cb.onClick = [w, h = b->handle] { h(*w, *w); };
  }
  cb.onClose = [w, onClose](CloseAction& action) {
    // Without a close handler the window is hidden; a handler can overwrite the action, and Free
    // then schedules the window's release.
    action = CloseAction::Hide;
    if (onClose) onClose(*w, *w, action);
    if (action == CloseAction::Free) detail::FreeWindowLater(w);
    detail::WindowClosed(w);
  };
  return cb;
}

}  // namespace

void RegisterLayout(std::string typeName, Layout layout, WindowFactory factory) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Registering a type name again replaces its earlier layout and factory.
  r.byType[std::move(typeName)] = Registration{std::move(layout), std::move(factory)};
}

Result<Window*> CreateFromLayout(const std::string& typeName) {
  Registration reg;
  {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(typeName);
    if (it == r.byType.end()) return Fail("no layout is registered under the window type " + typeName);
    // Copied so that the lock ends here: the factory and the handlers run without it and may
    // themselves register or create windows, which would otherwise lock this mutex twice.
    reg = it->second;
  }
  if (!IsUiThread()) return Fail("CreateFromLayout(" + typeName + ") needs a live Application, on its UI thread");
  std::unique_ptr<Window> window = reg.factory ? reg.factory() : nullptr;
  if (!window) return Fail("the factory of window type " + typeName + " made no window");
  const Bindings& bindings = window->GetBindings();
  auto problems = detail::CheckBindings(reg.layout, bindings);
  if (!problems.empty()) return Fail("window type " + typeName + ": " + Join(problems));

  // Until the window is adopted, the local pointers own both form and window, so every early
  // return destroys them, the form first.
  auto form = detail::NewFormBackend(reg.layout);
  Window* w = window.get();
  std::map<std::string, Control*> controls;
  for (const auto& c : reg.layout.controls) {
    // A parent must be listed before its children, since at() throws for a name not built yet.
    Control* parent = c.parent.empty() ? nullptr : controls.at(c.parent);
    Control* made = form->AddControl(c, parent);
    if (made == nullptr) return Fail("window type " + typeName + ": control " + c.name + " could not be built");
    controls[c.name] = made;
    // Mismatches are collected rather than returned at once, so one failure message names them
    // all.
    if (!Find(bindings, c.name)->assign(*w, made)) {
      problems.push_back("member " + c.name + " does not fit its control's kind");
    }
    for (const auto& e : c.events) {
      auto h = Find(bindings, e.handler)->handle;
      form->ConnectEvent(made, e.event, [w, h, made] { h(*w, *made); });
    }
  }
  if (!problems.empty()) return Fail("window type " + typeName + ": " + Join(problems));

  std::vector<Control*> chain;
  for (const auto& name : detail::TabChain(reg.layout)) chain.push_back(controls.at(name));
  form->SetTabOrder(chain);
  form->SetCallbacks(FormHandlers(w, reg.layout, bindings));
  // The form is moved away here, so the tab order and callbacks have to be set before. `w` stays
  // usable after the window's ownership passes on in the next step.
  detail::WindowAccess::Attach(*w, typeName, std::move(form));
  detail::AdoptWindow(std::move(window));

  // Create handlers run last, when the members are bound and the window is attached and adopted,
  // so they can use all of it.
  for (const auto& e : reg.layout.events) {
    if (e.event == Event::Create) Find(bindings, e.handler)->handle(*w, *w);
  }
  return w;
}

}  // namespace kyv::toolkit
