#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "test_child_platform.h"

namespace kyv::testing {

void UseBinaryStreams() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace kyv::testing
