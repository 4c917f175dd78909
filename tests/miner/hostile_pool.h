// A pool that misbehaves on purpose, for the client's tests: a loopback
// server on a port the system chooses that answers each request as a script
// says: at once or byte by byte, with any bytes (a huge or endless body, an
// endless header), not at all (the connection held open), by resetting the
// connection, or by closing it unanswered.
//
// The script runs on the connection's own thread; everything else may be
// called from the test's thread. The destructor ends every connection within
// a few tens of milliseconds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kyv::testing {

struct Answer {
  enum class Mode { kSend, kStall, kReset, kClose };
  Mode mode = Mode::kSend;
  // kSend: `head`, then `piece` `pieces` times (for ever when `endless`),
  // each byte after a pause of `pace` when it is not zero. Afterwards the
  // connection waits for the next request, or closes when `close`.
  std::string head;
  std::string piece;
  uint64_t pieces = 0;
  bool endless = false;
  std::chrono::milliseconds pace{0};
  bool close = false;
};

// A whole answer with a Content-Length.
Answer Whole(int status, std::string_view body);

class HostilePool {
 public:
  // requestType is the query's requestType; target the whole path and query.
  using Script = std::function<Answer(const std::string& requestType, const std::string& target)>;

  explicit HostilePool(Script script);
  ~HostilePool();
  HostilePool(const HostilePool&) = delete;
  HostilePool& operator=(const HostilePool&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Targets();
  uint64_t BytesSent() const { return sent_.load(); }

 private:
  void Accept();
  void Serve(int fd);
  bool Send(int fd, std::string_view bytes, std::chrono::milliseconds pace);
  bool Wait(std::chrono::milliseconds ms);  // false once stopping

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> sent_{0};
  std::mutex mu_;
  std::vector<std::string> targets_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A listener whose queue of connections is full and that never accepts: a
// connect to it waits for ever (the system drops further handshakes).
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> queued_;
};

}  // namespace kyv::testing
