// Decompresses one gzip image of the tool store.
//
// ReadImage inflates the image in place (the compressed bytes are not copied)
// into a buffer that grows as needed and hands it to the caller. The image is
// one gzip member; further members are appended, anything else after a member
// is damage. Failures read "Read \"<name>\": <reason>", with the name quoted
// and escaped; no partial bytes are returned. Pure; any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::assets {

Result<std::string> ReadImage(std::span<const unsigned char> image, std::string_view name);

// name in double quotes, with quotes, backslashes and control bytes escaped.
std::string QuoteName(std::string_view name);

}  // namespace kyv::assets
