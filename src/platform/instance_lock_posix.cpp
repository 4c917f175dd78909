// The instance lock on POSIX: flock on a lock file in the folder, and a local
// socket in the abstract namespace for the requests of later starts.
//
// The lock file is opened read-only with O_NOFOLLOW and O_NONBLOCK (a link
// planted in its place fails the open instead of being followed, a FIFO does
// not block) and must be a regular file; nothing is ever written to it. The
// socket's name holds the account and the folder's device and inode, so two
// paths to one folder meet at one socket; being abstract, it goes with the
// process that bound it. Both sides check with SO_PEERCRED that the other
// end belongs to the same account.
#include "kyv/platform/instance_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "kyv/platform/posix_text.h"

namespace kyv::platform {

namespace {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// The socket address of folder's instance; the folder's device and inode
// come from the open folder.
Result<sockaddr_un> ChannelAddress(const std::string& folder, socklen_t& length) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (dir.get() < 0 || ::fstat(dir.get(), &info) != 0) return posix::Failure(folder);
  const std::string name = "kyv-miner/" + std::to_string(::geteuid()) + "/" + std::to_string(info.st_dev) + "/" +
                           std::to_string(info.st_ino);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path[0] stays 0: the abstract namespace. The name is well below the
  // 107 bytes that fit.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return address;
}

bool SameAccount(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

struct InstanceLock::State {
  Fd lock;
  Fd listener;
  Error listenError;
  Fd wakeRead;
  Fd wakeWrite;
  std::thread thread;
};

InstanceLock::InstanceLock(std::unique_ptr<State> state) : state_(std::move(state)) {}

InstanceLock::~InstanceLock() {
  if (state_->thread.joinable()) {
    const char stop = 's';
    (void)!::write(state_->wakeWrite.get(), &stop, 1);
    state_->thread.join();
  }
}

Result<std::unique_ptr<InstanceLock>> InstanceLock::Claim(const std::string& folder) {
  const std::string path = folder + "/" + kInstanceLockFileName;
  auto state = std::make_unique<State>();
  state->lock = Fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (state->lock.get() < 0) return posix::Failure(path);
  struct stat info {};
  if (::fstat(state->lock.get(), &info) != 0) return posix::Failure(path);
  if (!S_ISREG(info.st_mode)) return Error{path + ": not a regular file", ErrnoCode(EINVAL)};
  int rc = 0;
  do {
    rc = ::flock(state->lock.get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno == EWOULDBLOCK) return std::unique_ptr<InstanceLock>();
    return posix::Failure(path);
  }

  // The channel is bound at once, so that a later start's request waits in
  // the queue while this instance is still starting.
  socklen_t length = 0;
  auto address = ChannelAddress(folder, length);
  if (!address) {
    state->listenError = address.error();
  } else {
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.get() < 0 || ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), length) != 0 ||
        ::listen(listener.get(), 8) != 0) {
      state->listenError = posix::Failure(folder + ": the channel for later starts");
    } else {
      state->listener = std::move(listener);
    }
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(state)));
}

Status InstanceLock::Listen(std::function<void()> onRaise) {
  State& s = *state_;
  if (s.listener.get() < 0) return s.listenError;
  if (s.thread.joinable()) return Error{"the instance lock listens already", ErrnoCode(EBUSY)};
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) return posix::Failure("pipe");
  s.wakeRead = Fd(wake[0]);
  s.wakeWrite = Fd(wake[1]);
  s.thread = std::thread([&s, onRaise = std::move(onRaise)] {
    for (;;) {
      pollfd fds[2] = {{s.listener.get(), POLLIN, 0}, {s.wakeRead.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      // Every queued request; the connection itself is the request.
      for (;;) {
        Fd peer(::accept4(s.listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (peer.get() < 0) break;
        if (SameAccount(peer.get())) {
          peer.reset();
          onRaise();
        }
      }
    }
  });
  return {};
}

Status RaiseRunningInstance(const std::string& folder, std::chrono::milliseconds limit) {
  socklen_t length = 0;
  auto address = ChannelAddress(folder, length);
  if (!address) return address.error();
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return posix::Failure("socket");
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), length) == 0) {
      if (SameAccount(socket.get())) return {};
      return Error{folder + ": the running instance belongs to another account", ErrnoCode(EPERM)};
    }
    const int error = errno;
    if (std::chrono::steady_clock::now() >= end) {
      return posix::Failure(folder + ": no running instance answers", error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace kyv::platform
