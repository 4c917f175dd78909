// Reading and working another process's windows from outside, as a user
// would: top-level windows and dialogs found by caption, control texts read
// with WM_GETTEXT, list view cells read through a buffer in the list's own
// process, edit texts set and buttons clicked by message.
//
// Any thread may call these; they keep no state. Every message to a window
// is sent with a time limit, so a window that hangs or has gone gives an
// empty text or a null handle instead of blocking the caller. Waits are
// bounded by the limit passed in.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kyv::e2e {

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& wide);

// Polls cond every few milliseconds until it holds (true) or limit has passed
// (false).
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit);

std::string Text(HWND window);
std::wstring ClassOf(HWND window);

// The visible top-level window of process pid with exactly this caption, of
// the given class when className is not null; null when there is none.
HWND TopWindow(DWORD pid, const std::string& caption, const wchar_t* className = nullptr);

std::vector<HWND> Children(HWND parent);
// The first child of parent of this class whose text starts with prefix.
HWND Child(HWND parent, const wchar_t* className, const std::string& prefix);

// The text of a list view cell; empty when the row does not exist.
std::string Cell(HWND list, int row, int column);
int RowCount(HWND list);

void SetText(HWND control, const std::string& text);
// Clicks without waiting for the handler: a click may open a modal dialog.
void Click(HWND button);

// Answers the directory picker that a click opened: the dialog of process
// pid with this caption gets folder in its file name field, then OK. True
// when the dialog has closed.
bool AnswerPicker(DWORD pid, const std::string& caption, const std::string& folder);

// Prints every visible top-level window of process pid with its children.
void Dump(DWORD pid);

}  // namespace kyv::e2e
