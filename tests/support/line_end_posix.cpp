#include "kyv/testing/line_end.h"

namespace kyv::testing {

const char* const kProgramLineEnd = "\n";

}  // namespace kyv::testing
