#include <sys/socket.h>

#include "listen_socket.h"

namespace kyv::pool {

void SetListenSocketOptions(int socket) {
  int yes = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace kyv::pool
