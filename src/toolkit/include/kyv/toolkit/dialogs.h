// The two modal dialogs, and their test hooks.
//
// ShowMessageBox shows a modal message with one button and returns when it is
// dismissed. PickDirectory shows the modal directory picker, without a start
// folder; it reports whether the user chose a directory and its full path.
// PickDirectories is the same picker with several directories selectable in
// one use (Ctrl and Shift in its list, or several names typed into its name
// field, each in double quotes, separated by blanks); it gives their full
// paths in the order chosen.
//
// SetDialogLocale chooses the language of the texts the toolkit itself puts
// into its dialogs (the message box's button, the picker's labels and
// buttons): a locale name such as "zh_CN" loads the toolkit's translations
// for it, the empty name gives the toolkit's own English texts. A locale
// without translations falls back to English. Applies to every dialog shown
// after the call.
//
// Test hooks: once EnableDialogHooks has run, no dialog opens. Each message
// box is recorded and dismissed at once; each picker is recorded and answered
// with the next queued answer, or cancelled when the queue is empty. Both
// pickers take their answers from one queue: a single directory answers
// PickDirectories as a list of one, a list answers PickDirectory with its
// first directory.
//
// Thread: UI thread only, hooks included (tests set them up on the UI thread
// before they act).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kyv::toolkit {

struct DirectoryChoice {
  bool chosen = false;  // false when the user cancelled
  std::string path;     // full path of the chosen directory; empty otherwise
};

struct DirectoryChoices {
  bool chosen = false;             // false when the user cancelled
  std::vector<std::string> paths;  // full paths, in the order chosen
};

void ShowMessageBox(std::string_view text);
DirectoryChoice PickDirectory(std::string_view caption);
DirectoryChoices PickDirectories(std::string_view caption);
void SetDialogLocale(std::string_view locale);

namespace testing {

void EnableDialogHooks();
// Opens real dialogs again; drops the queue and the records.
void DisableDialogHooks();
void QueueDirectoryChoice(DirectoryChoice choice);
void QueueDirectoryChoices(DirectoryChoices choices);
// The texts of the message boxes and the captions of the pickers shown since
// the hooks were enabled or the records last cleared, oldest first.
std::vector<std::string> ShownMessages();
std::vector<std::string> PickerCaptions();
void ClearDialogRecords();

}  // namespace testing
}  // namespace kyv::toolkit
