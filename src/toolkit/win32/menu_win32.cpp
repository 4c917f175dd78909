/*
 * Puts items into native menus under their command id, and uses that same id later to replace a
 * caption in each menu or to find the clicked item.
 */
#include "win32/menu_win32.h"

namespace kyv::toolkit::win32 {

std::wstring Win32MenuItem::MenuText() const {
  std::wstring out;
  for (wchar_t c : Widen(caption_)) {
    out += c;
    if (c == L'&') out += L'&';
  }
  return out;
}

void Win32MenuItem::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
  const std::wstring text = MenuText();
  for (HMENU menu : menus_) ModifyMenuW(menu, id_, MF_BYCOMMAND | MF_STRING, id_, text.c_str());
}

void Win32PopupMenu::Add(MenuItem* item) {
  // A null item, or one that is not a Win32MenuItem, is ignored.
  auto* w = dynamic_cast<Win32MenuItem*>(item);
  if (w == nullptr) return;
  AppendMenuW(menu_, MF_STRING, w->Id(), w->MenuText().c_str());
  // Without this the item's later SetCaption would not reach this menu.
  w->AddedTo(menu_);
  items_.push_back(w);
}

MenuItem* Win32PopupMenu::Item(int index) const {
  return index >= 0 && index < ItemCount() ? items_[static_cast<size_t>(index)] : nullptr;
}

Win32MenuItem* Win32PopupMenu::ItemById(UINT id) const {
  for (auto* item : items_) {
    if (item->Id() == id) return item;
  }
  return nullptr;
}

}  // namespace kyv::toolkit::win32
