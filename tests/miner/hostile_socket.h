// The few socket calls the hostile pool makes, one file per system
// (hostile_socket_posix.cpp, hostile_socket_win32.cpp); the pool's logic is
// portable (hostile_pool.cpp). Sockets are ints: Winsock hands out small
// handle values. Any thread may call these; -1 (or a count <= 0) is failure.
#pragma once

#include <cstddef>

namespace kyv::testing::hostile {

// The backlog to give listen for the shortest queue of waiting connections
// the system keeps (0 on POSIX; Winsock wants at least 1).
extern const int kShortestBacklog;
// A listening socket on 127.0.0.1 with a port the system chooses, stored in
// port; -1 when any step fails.
int ListenLoopback(int backlog, int& port);
// A connection waiting on the listener, or -1.
int AcceptOne(int listener);
// Waits up to ms for the socket to be readable (or writable): > 0 when it is.
int PollSocket(int fd, bool forWriting, int ms);
// What recv and send return: the bytes moved, <= 0 when the connection ends.
long ReceiveSome(int fd, char* buf, size_t n);
long SendSome(int fd, const char* bytes, size_t n);
// Makes the coming close reset the connection instead of ending it.
void ResetOnClose(int fd);
void CloseSocket(int fd);
// A non-blocking connect to 127.0.0.1:port; connected says whether it was
// accepted at once or within 100 ms. -1 when no socket could be made.
int ConnectWithoutWaiting(int port, bool& connected);

}  // namespace kyv::testing::hostile
