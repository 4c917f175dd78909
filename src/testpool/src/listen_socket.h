// Options for the pool's listening socket, so that a second pool on a taken
// port fails to bind instead of silently sharing it. POSIX: SO_REUSEADDR (a
// restarted pool can bind at once while old connections linger) but never
// SO_REUSEPORT. Windows: SO_EXCLUSIVEADDRUSE, because there SO_REUSEADDR
// would let another socket take the port over. Called by the HTTP server on
// its own thread, with the socket as the system's handle.
#pragma once

#include <cstdint>

namespace kyv::pool {

void SetListenSocketOptions(std::uintptr_t socket);

}  // namespace kyv::pool
