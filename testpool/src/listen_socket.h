// Options for the pool's listening socket: SO_REUSEADDR (a restarted pool
// can bind at once) but never SO_REUSEPORT, so that a second pool on a taken
// port fails to bind instead of silently sharing it. POSIX file now, Win32
// (SO_EXCLUSIVEADDRUSE) later. Called by the HTTP server on its own thread.
#pragma once

namespace kyv::pool {

void SetListenSocketOptions(int socket);

}  // namespace kyv::pool
