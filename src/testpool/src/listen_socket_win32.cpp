/*
 * Applies the Windows listening option; Winsock's setsockopt takes the value as a char pointer,
 * hence the cast.
 */
#include <winsock2.h>

#include "listen_socket.h"

namespace kyv::pool {

void SetListenSocketOptions(std::uintptr_t socket) {
  BOOL yes = TRUE;
  ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof yes);
}

}  // namespace kyv::pool
