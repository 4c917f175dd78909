// The platform part of kyv_test_child: standard streams that pass bytes
// unchanged.
#pragma once

namespace kyv::testing {

// Standard output and error in binary mode (no "\n" to "\r\n" on Windows).
void UseBinaryStreams();

}  // namespace kyv::testing
