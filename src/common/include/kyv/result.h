// Error values returned beside results.
//
// Every fallible function of the project returns either `Status` (success or
// an `Error`) or `Result<T>` (a `T` or an `Error`). An `Error` carries a
// human-readable message (for a system failure, the system's own text, with
// the file or program it concerns) and an optional `ErrorCode`: a number and
// the domain it belongs to (errno, GetLastError(), or one piece's own codes),
// so that equal numbers from different sources are never taken for each
// other. Nothing here throws; exceptions never cross a module boundary.
//
// Thread safety: these are plain values; distinct objects may be used from
// distinct threads freely.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace kyv {

// Where the number of an ErrorCode comes from.
enum class ErrorDomain : uint8_t {
  kNone,      // no code: the message says it all
  kErrno,     // an errno value (POSIX calls, the C runtime)
  kWindows,   // a GetLastError() value
  kPlotName,  // a plot file name's fault (kyv/poc/plot_file.h)
  kPool,      // the pool client's faults (kyv/miner/pool_client.h)
  kPlotter,   // the plotter's faults: 1 disk full, 2 file locked, 3 wrong size
  kOpenCl,    // an OpenCL status (cl_int)
};

struct ErrorCode {
  ErrorDomain domain = ErrorDomain::kNone;
  int value = 0;
  friend bool operator==(const ErrorCode&, const ErrorCode&) = default;
};

constexpr ErrorCode ErrnoCode(int error) { return {ErrorDomain::kErrno, error}; }
constexpr ErrorCode WindowsCode(unsigned long error) { return {ErrorDomain::kWindows, static_cast<int>(error)}; }

struct Error {
  std::string message;
  ErrorCode code;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }
  // The error's message, or the empty text on success.
  const std::string& message() const {
    static const std::string kEmpty;
    return ok() ? kEmpty : error().message;
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(failed_);
    return error_;
  }
  const std::string& message() const { return error_.message; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

inline Status Ok() { return {}; }
inline Error Fail(std::string message) { return Error{std::move(message), {}}; }
inline Error Fail(std::string message, ErrorCode code) { return Error{std::move(message), code}; }

}  // namespace kyv
