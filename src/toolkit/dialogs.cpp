// The modal dialogs go to the backend unless the test hooks are on.
#include <cassert>
#include <deque>

#include "backend.h"
#include "kyv/toolkit/application.h"
#include "kyv/toolkit/dialogs.h"

namespace kyv::toolkit {
namespace {

struct Hooks {
  bool enabled = false;
  std::deque<DirectoryChoices> choices;
  std::vector<std::string> messages;
  std::vector<std::string> captions;
};

// Built on first call, so it doesn't depend on static initialisation order.
Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void ShowMessageBox(std::string_view text) {
  assert(IsUiThread() && "ShowMessageBox is UI-thread only");
  auto& h = TheHooks();
  if (h.enabled) {
    h.messages.emplace_back(text);
    return;
  }
  // Without a main window the box gets an empty caption.
  Window* main = MainWindow();
  detail::NativeMessageBox(main != nullptr ? main->Caption() : std::string(), std::string(text));
}

namespace {

DirectoryChoices NextAnswer(std::string_view caption) {
  auto& h = TheHooks();
  h.captions.emplace_back(caption);
  if (h.choices.empty()) return {};
  DirectoryChoices next = std::move(h.choices.front());
  h.choices.pop_front();
  return next;
}

}  // namespace

DirectoryChoice PickDirectory(std::string_view caption) {
  assert(IsUiThread() && "PickDirectory is UI-thread only");
  if (!TheHooks().enabled) return detail::NativePickDirectory(std::string(caption));
  const DirectoryChoices next = NextAnswer(caption);
  if (!next.chosen || next.paths.empty()) return {};
  return {true, next.paths.front()};
}

DirectoryChoices PickDirectories(std::string_view caption) {
  assert(IsUiThread() && "PickDirectories is UI-thread only");
  if (!TheHooks().enabled) return detail::NativePickDirectories(std::string(caption));
  return NextAnswer(caption);
}

void SetDialogLocale(std::string_view locale) {
  assert(IsUiThread() && "SetDialogLocale is UI-thread only");
  detail::NativeSetDialogLocale(std::string(locale));
}

namespace testing {

void EnableDialogHooks() { TheHooks().enabled = true; }
void DisableDialogHooks() { TheHooks() = Hooks{}; }
void QueueDirectoryChoice(DirectoryChoice choice) {
  DirectoryChoices answer{choice.chosen, {}};
  if (choice.chosen) answer.paths.push_back(std::move(choice.path));
  TheHooks().choices.push_back(std::move(answer));
}
void QueueDirectoryChoices(DirectoryChoices choices) { TheHooks().choices.push_back(std::move(choices)); }
std::vector<std::string> ShownMessages() { return TheHooks().messages; }
std::vector<std::string> PickerCaptions() { return TheHooks().captions; }
void ClearDialogRecords() {
  TheHooks().messages.clear();
  TheHooks().captions.clear();
}

}  // namespace testing
}  // namespace kyv::toolkit
