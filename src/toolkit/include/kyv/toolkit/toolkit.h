// The widget toolkit layer: everything a window author includes.
//
// Windows talk only to these interfaces; the backend (Qt 6 Widgets here)
// stays behind them, so window code never includes a toolkit header.
//
// Threads: all of it is UI-thread only except RegisterLayout and
// RunOnUiThread (application.h).
//
// Usage, a window with one label and one button:
//
//   namespace tk = kyv::toolkit;
//
//   class TFormHello : public tk::Window {
//    public:
//     tk::Label* LabelHello = nullptr;
//     tk::Button* ButtonGo = nullptr;
//
//     void OnFormCreate(tk::Object&) { SetCaption("你好"); CenterOnScreen(); }
//     void OnFormClose(tk::Object&, tk::CloseAction&) {}
//     void OnButtonGoClick(tk::Object&) { LabelHello->SetCaption("开始"); }
//
//     const tk::Bindings& GetBindings() const override {
//       static const auto table = tk::MakeBindings<TFormHello>({
//           {"LabelHello", &TFormHello::LabelHello},
//           {"ButtonGo", &TFormHello::ButtonGo},
//           {"OnFormCreate", &TFormHello::OnFormCreate},
//           {"OnFormClose", &TFormHello::OnFormClose},
//           {"OnButtonGoClick", &TFormHello::OnButtonGoClick},
//       });
//       return table;
//     }
//   };
//
//   tk::Layout HelloLayout() {
//     return {
//         .caption = "FormHello",
//         .clientSize = {300, 120},
//         .minSize = {300, 120},
//         .events = {{tk::Event::Create, "OnFormCreate"}, {tk::Event::Close, "OnFormClose"}},
//         .controls = {
//             {.name = "LabelHello", .kind = tk::ControlKind::Label,
//              .bounds = {8, 8, 200, 16}, .text = "Hello"},
//             {.name = "ButtonGo", .kind = tk::ControlKind::Button,
//              .bounds = {216, 80, 75, 25}, .anchors = tk::kAnchorTop | tk::kAnchorRight,
//              .text = "Go", .tabOrder = 0,
//              .events = {{tk::Event::Click, "OnButtonGoClick"}}},
//         },
//     };
//   }
//
//   int main(int argc, char** argv) {
//     tk::Application app(argc, argv);
//     tk::RegisterLayout<TFormHello>("TFormHello", HelloLayout());
//     auto window = tk::CreateFromLayout("TFormHello");  // the main window
//     if (!window) { std::fprintf(stderr, "%s\n", window.message().c_str()); return 1; }
//     tk::RunEventLoop();  // shows it; returns when it is closed
//   }
//
// A worker thread changes the label through the UI thread and waits:
//
//   tk::RunOnUiThread([&] { form->LabelHello->SetCaption("完成"); });
#pragma once

#include "kyv/toolkit/application.h"
#include "kyv/toolkit/bindings.h"
#include "kyv/toolkit/controls.h"
#include "kyv/toolkit/dialogs.h"
#include "kyv/toolkit/geometry.h"
#include "kyv/toolkit/layout.h"
#include "kyv/toolkit/list_view.h"
#include "kyv/toolkit/menu.h"
#include "kyv/toolkit/window.h"
