// Ends a blocking HTTP exchange from outside: at its deadline, once more
// bytes have arrived on its socket than it allows, or at once on Cancel().
//
// The HTTP library hands each socket it creates to Adopt(); the watch keeps a
// duplicate of it, so the descriptor it acts on stays the same socket even
// after the library has closed its own (no number reuse can make it hit
// another file). While an exchange is armed, the watch's thread looks every
// few milliseconds at the clock and at the bytes the kernel has received on
// the socket (Linux's TCP statistics; httplib keeps every header line it
// reads, with no limit of its own). Past the deadline or the byte limit, or
// on Cancel(), it shuts the socket's reading side down, which wakes every
// wait of the library (connect, TLS handshake, headers, body) with an end of
// stream; a socket adopted after that is shut down at once. Only the reading
// side is shut, so the library's own later writes do not raise SIGPIPE.
//
// Arm/Disarm and Adopt are called by the thread making the request (Adopt
// from within the library's call); Cancel and Resume from any thread. Nothing
// here fails: a socket whose statistics cannot be read is bounded by the
// deadline alone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kyv::miner {

class SocketWatch {
 public:
  enum class Ended { kNo, kDeadline, kTooLarge, kCancelled };

  SocketWatch();
  ~SocketWatch();
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  void Adopt(int fd);
  // False when Cancel() is in force: the exchange must not start.
  bool Arm(std::chrono::steady_clock::time_point deadline, uint64_t maxBytes);
  // Whether the watch ended the exchange, and why; the number of sockets
  // adopted while it was armed.
  Ended Disarm(int* adopted);

  void Cancel();
  void Resume();

 private:
  void Run();
  void ShutDownLocked();
  uint64_t ReceivedLocked() const;  // bytes received on fd_ in all

  std::mutex mu_;
  std::condition_variable cv_;
  int fd_ = -1;  // our duplicate of the library's current socket
  bool armed_ = false;
  bool cancelled_ = false;
  bool stop_ = false;
  Ended ended_ = Ended::kNo;
  int adopted_ = 0;
  std::chrono::steady_clock::time_point deadline_{};
  uint64_t maxBytes_ = 0;
  uint64_t baseBytes_ = 0;  // ReceivedLocked() when armed, or 0 for a socket adopted since
  std::thread thread_;
};

}  // namespace kyv::miner
