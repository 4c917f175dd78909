// The Win32 backend at another DPI: a window told that its monitor's DPI is
// now 144 (150 %; or 96 when it runs at 144) keeps every geometry in layout
// pixels, while its native windows, font and columns follow the new DPI.
#include <gtest/gtest.h>

#include "core.h"
#include "kyv/toolkit/testing.h"
#include "test_window.h"
#include "win32/common_win32.h"
#include "win32/form_win32.h"

namespace kyv::toolkit {
namespace {

// The control's window in its form's client area, in physical pixels.
RECT PhysicalRect(HWND form, const Control& control) {
  RECT r{};
  GetWindowRect(win32::ControlHandle(control), &r);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The window rectangle of `form` whose client area is width × height.
RECT WindowFor(HWND form, int width, int height) {
  RECT window{};
  RECT client{};
  GetWindowRect(form, &window);
  GetClientRect(form, &client);
  const int frameX = (window.right - window.left) - client.right;
  const int frameY = (window.bottom - window.top) - client.bottom;
  return {window.left, window.top, window.left + width + frameX, window.top + height + frameY};
}

LONG FontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

TEST(DpiWin32, AChangeOfDpiScalesTheNativeWindowsAndKeepsTheLayout) {
  kyv::testing::TFormTest* w = kyv::testing::NewTestWindow();
  HWND form = win32::FormHandle(detail::WindowAccess::Form(*w));
  ASSERT_NE(form, nullptr);
  const UINT from = GetDpiForWindow(form);
  const UINT to = from == 144 ? 96 : 144;
  w->ListViewItems->AddColumn().SetWidth(200);
  // The minimum's frame is reckoned for the new DPI, which wine's own frame
  // does not follow when the change is only told: no minimum here.
  w->SetMinSize({});
  const LONG fontBefore = FontHeight(win32::ControlHandle(*w->ButtonGo));

  // What the system sends when the window moves to a 150 % monitor: the new
  // DPI and a window rectangle for it (here with the frame the window has,
  // which wine does not scale).
  RECT suggested = WindowFor(form, win32::Scale(400, to), win32::Scale(300, to));
  SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
  testing::PumpEvents();

  EXPECT_EQ(w->ClientSize(), (Size{400, 300}));
  EXPECT_EQ(w->ButtonGo->Bounds(), (Rect{317, 268, 75, 25}));
  EXPECT_EQ(w->ButtonInner->Bounds(), (Rect{306, 8, 60, 25}));
  EXPECT_EQ(w->ListViewItems->Column(0).Width(), 200);
  const RECT go = PhysicalRect(form, *w->ButtonGo);
  EXPECT_EQ(go.left, win32::Scale(317, to));
  EXPECT_EQ(go.right - go.left, win32::Scale(317 + 75, to) - win32::Scale(317, to));
  // ButtonInner sits in the group box's client area, itself in the form.
  const RECT inner = PhysicalRect(form, *w->ButtonInner);
  EXPECT_EQ(inner.left, win32::Scale(8 + 5 + 306, to));
  const LONG fontAfter = FontHeight(win32::ControlHandle(*w->ButtonGo));
  EXPECT_TRUE(to > from ? fontAfter > fontBefore : fontAfter < fontBefore) << fontBefore << " " << fontAfter;

  // Back at the first DPI everything is where it was.
  suggested = WindowFor(form, win32::Scale(400, from), win32::Scale(300, from));
  SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(from, from), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(PhysicalRect(form, *w->ButtonGo).left, win32::Scale(317, from));
  EXPECT_EQ(FontHeight(win32::ControlHandle(*w->ButtonGo)), fontBefore);
  EXPECT_EQ(w->ListViewItems->Column(0).Width(), 200);
}

}  // namespace
}  // namespace kyv::toolkit
