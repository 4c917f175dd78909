/*
 * Holds the expected POSIX texts as English literals; a missing file and a missing folder share
 * one text because both fail with ENOENT.
 */
#include "system_texts.h"

namespace kyv::testing {

const ErrorDomain kSystemDomain = ErrorDomain::kErrno;

std::string NoSuchFileText() { return "No such file or directory"; }
std::string NoSuchFolderText() { return "No such file or directory"; }
std::string ExistsText() { return "File exists"; }
std::string NotRunnableText() { return "Permission denied"; }
std::string RootFolder() { return "/"; }

}  // namespace kyv::testing
