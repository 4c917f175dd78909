/*
 * Applies the POSIX listening option, narrowing the handle back to an int descriptor.
 */
#include <sys/socket.h>

#include "listen_socket.h"

namespace kyv::pool {

void SetListenSocketOptions(std::uintptr_t socket) {
  int yes = 1;
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace kyv::pool
