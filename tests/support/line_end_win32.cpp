#include "kyv/testing/line_end.h"

namespace kyv::testing {

// Text-mode standard streams write LF as CR LF.
const char* const kProgramLineEnd = "\r\n";

}  // namespace kyv::testing
