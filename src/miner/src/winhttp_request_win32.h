// One asynchronous WinHTTP request, driven one step at a time by the thread
// that makes it: each step (send, receive the headers, ask what body bytes
// are there, read them) is started, and its completion is awaited on an
// event that the status callback sets, until the exchange's deadline or the
// client's cancel event, whichever comes first. A step that does not
// complete in time is abandoned: Close() closes the request handle, which
// ends the operation in flight, and the caller goes on at once.
//
// The state the callback writes (the completion, the read buffer, the
// secure-failure flags) lives on the heap, shared between the request and
// WinHTTP: WinHTTP's share is released by WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING,
// the last notification of a handle, which may come after Close() returns
// (wine's WinHTTP sends it only once a receive in progress has ended). So no
// callback ever runs on freed state, and no caller waits for a pool that
// stalls.
//
// A WinHttpRequest belongs to one thread; the cancel event it waits on may
// be set from any thread. Failures are the WinHTTP or Windows error codes of
// the step, or StepEnd::kTimedOut / kCancelled; nothing throws.
#pragma once

#include "system_error_win32.h"

#include <winhttp.h>

#include <string>
#include <string_view>

#include "kyv/miner/pool_limits.h"

namespace kyv::miner {

enum class StepEnd { kDone, kFailed, kTimedOut, kCancelled };

struct Step {
  StepEnd end = StepEnd::kDone;
  DWORD error = ERROR_SUCCESS;  // kFailed: the code WinHTTP gave
  bool ok() const { return end == StepEnd::kDone; }
};

class WinHttpRequest {
 public:
  // The largest piece Read() takes at a time.
  static constexpr DWORD kReadPiece = 16384;

  // Waits of every step end at `deadline` or when `cancel` (a manual-reset
  // event) is set.
  WinHttpRequest(const ExchangeDeadline& deadline, HANDLE cancel) : deadline_(deadline), cancel_(cancel) {}
  ~WinHttpRequest() { Close(); }
  WinHttpRequest(const WinHttpRequest&) = delete;
  WinHttpRequest& operator=(const WinHttpRequest&) = delete;

  // Opens the request on a connection of an asynchronous session and
  // installs the status callback; ERROR_SUCCESS or the error.
  DWORD Open(HINTERNET connection, const std::wstring& method, const std::wstring& target, bool secure);
  HINTERNET handle() const { return request_; }

  Step Send(const std::wstring& headers);
  Step ReceiveResponse();
  // How many body bytes can be read now; 0 at the end of the body.
  Step QueryDataAvailable(DWORD* available);
  // Reads at most `size` (at most kReadPiece) bytes; `data` is empty at the
  // end of the body and stays valid until the next step.
  Step Read(DWORD size, std::string_view* data);

  // The flags of the secure-failure notification, 0 when none came.
  DWORD SecureFailureFlags() const;

  // Closes the request handle, ending whatever is in flight. Idempotent.
  void Close();

 private:
  struct State;
  static void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, void* info, DWORD length);
  // Waits for the completion of the step just started.
  Step Await(State& state);

  ExchangeDeadline deadline_;
  HANDLE cancel_ = nullptr;
  HINTERNET request_ = nullptr;
  State* state_ = nullptr;  // this request's share; WinHTTP holds the other
};

}  // namespace kyv::miner
