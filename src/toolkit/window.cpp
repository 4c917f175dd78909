// Window operations forward to the window's native form.
#include <cassert>

#include "backend.h"
#include "core.h"

namespace kyv::toolkit {
namespace {

// The form of a window made by CreateFromLayout; nullptr for any other,
// which is a programming error.
detail::FormBackend* FormOf(const Window& w) {
  auto* form = detail::WindowAccess::Form(w);
  // With NDEBUG the assertion is gone and nullptr is returned, which the forwarding macro turns
  // into its fallback value.
  assert(form != nullptr && "window was not made by CreateFromLayout");
  return form;
}

}  // namespace

// Takes ownership of the form; one attached earlier is destroyed by the assignment.
void detail::WindowAccess::Attach(Window& w, std::string typeName, std::unique_ptr<FormBackend> form) {
  w.typeName_ = std::move(typeName);
  w.form_ = std::move(form);
}

// The window keeps ownership, so the pointer is good only while the window lives and no other form
// is attached.
detail::FormBackend* detail::WindowAccess::Form(const Window& w) { return w.form_.get(); }

Window::Window() = default;
Window::~Window() = default;

// Answered from the window itself, so it works without a form, unlike the forwarded calls.
std::string Window::Name() const { return typeName_; }

// Expands to two statements, so it must be the whole body of a function and not the branch of an
// unbraced if. A void function passes void() as its fallback, because returning a void expression
// is allowed there.
#define KYV_FORWARD(call, fallback) \
  if (auto* f = FormOf(*this)) return f->call; \
  return fallback

void Window::SetCaption(std::string_view caption) { KYV_FORWARD(SetCaption(std::string(caption)), void()); }
std::string Window::Caption() const { KYV_FORWARD(Caption(), std::string()); }
void Window::CenterOnScreen() { KYV_FORWARD(CenterOnScreen(), void()); }
void Window::Show() { KYV_FORWARD(Show(), void()); }
void Window::BringToFront() { KYV_FORWARD(BringToFront(), void()); }
void Window::Close() { KYV_FORWARD(Close(), void()); }
bool Window::IsVisible() const { KYV_FORWARD(IsVisible(), false); }
Size Window::ClientSize() const { KYV_FORWARD(ClientSize(), Size{}); }
void Window::Resize(Size clientSize) { KYV_FORWARD(Resize(clientSize), void()); }
void Window::SetMinSize(Size size) { KYV_FORWARD(SetMinSize(size), void()); }
void Window::SetMaxSize(Size size) { KYV_FORWARD(SetMaxSize(size), void()); }
Size Window::MinSize() const { KYV_FORWARD(MinSize(), Size{}); }
Size Window::MaxSize() const { KYV_FORWARD(MaxSize(), Size{}); }
PopupMenu* Window::NewPopupMenu() { KYV_FORWARD(NewPopupMenu(), nullptr); }
MenuItem* Window::NewMenuItem() { KYV_FORWARD(NewMenuItem(), nullptr); }
void Window::Click() { KYV_FORWARD(Click(), void()); }

#undef KYV_FORWARD

}  // namespace kyv::toolkit
