// What the system says for the failures that the shared platform tests
// provoke, so that one test states the exact message on every platform.
#pragma once

#include <string>

#include "kyv/result.h"

namespace kyv::testing {

// The domain of the system's error codes: errno or GetLastError.
extern const ErrorDomain kSystemDomain;

std::string NoSuchFileText();    // a missing file in an existing folder
std::string NoSuchFolderText();  // a path through a folder that is missing
std::string ExistsText();        // creating a folder that exists
std::string NotRunnableText();   // starting a file that is not a program
std::string RootFolder();        // the root of the working directory's volume

}  // namespace kyv::testing
