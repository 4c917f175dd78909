#include "winhttp_request_win32.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace kyv::miner {

// Shared by the request's owner and WinHTTP; freed when both have let go.
struct WinHttpRequest::State {
  std::atomic<int> shares{1};
  HANDLE done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);  // auto-reset: one step at a time

  std::mutex mu;  // guards the three below
  DWORD error = ERROR_SUCCESS;
  DWORD value = 0;  // bytes available or read
  DWORD secureFlags = 0;

  char buffer[kReadPiece];

  void Release() {
    if (shares.fetch_sub(1) != 1) return;
    if (done != nullptr) ::CloseHandle(done);
    delete this;
  }
  void Complete(DWORD stepError, DWORD stepValue) {
    {
      std::lock_guard lock(mu);
      error = stepError;
      value = stepValue;
    }
    ::SetEvent(done);
  }
};

// WinHTTP calls this on a thread of its own, or on the caller's thread
// inside the call that started the step.
void CALLBACK WinHttpRequest::OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
  if (context == 0) return;
  auto& state = *reinterpret_cast<State*>(context);
  const auto infoWord = [&]() -> DWORD {
    return info != nullptr && length >= sizeof(DWORD) ? *static_cast<const DWORD*>(info) : 0;
  };
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE: {
      std::lock_guard lock(state.mu);
      state.secureFlags = infoWord();
      return;
    }
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      state.Complete(ERROR_SUCCESS, 0);
      return;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      state.Complete(ERROR_SUCCESS, infoWord());
      return;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      state.Complete(ERROR_SUCCESS, length);
      return;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
      const auto* result = static_cast<const WINHTTP_ASYNC_RESULT*>(info);
      const DWORD error = result != nullptr ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
      state.Complete(error != ERROR_SUCCESS ? error : ERROR_WINHTTP_INTERNAL_ERROR, 0);
      return;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      state.Release();  // WinHTTP's share; nothing comes after it
      return;
    default:
      return;
  }
}

DWORD WinHttpRequest::Open(HINTERNET connection, const std::wstring& method, const std::wstring& target,
                           bool secure) {
  Close();
  request_ = ::WinHttpOpenRequest(connection, method.c_str(), target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
  if (request_ == nullptr) return ::GetLastError();
  state_ = new State;
  if (state_->done == nullptr) {
    const DWORD error = ::GetLastError();
    Close();
    return error;
  }
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(state_);
  if (!::WinHttpSetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    const DWORD error = ::GetLastError();
    Close();
    return error;
  }
  // WinHTTP's share is taken before the callback can run, and given back
  // at once when the callback could not be installed.
  state_->shares.fetch_add(1);
  const DWORD flags =
      WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_HANDLES;
  if (::WinHttpSetStatusCallback(request_, OnStatus, flags, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    const DWORD error = ::GetLastError();
    state_->shares.fetch_sub(1);
    Close();
    return error;
  }
  return ERROR_SUCCESS;
}

Step WinHttpRequest::Await(State& state) {
  // A step may complete inside the call that started it (wine's WinHTTP
  // then even waits for the bytes on the caller's thread), so a pool that
  // keeps every step short is stopped here.
  if (deadline_.Passed()) return {StepEnd::kTimedOut};
  const HANDLE events[2] = {cancel_, state.done};  // a cancel wins over a completion
  const auto remaining = std::min<int64_t>(deadline_.Remaining().count(), INFINITE - 1);
  switch (::WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(remaining))) {
    case WAIT_OBJECT_0:
      return {StepEnd::kCancelled};
    case WAIT_OBJECT_0 + 1: {
      std::lock_guard lock(state.mu);
      if (state.error != ERROR_SUCCESS) return {StepEnd::kFailed, state.error};
      return {StepEnd::kDone};
    }
    case WAIT_TIMEOUT:
      return {StepEnd::kTimedOut};
    default:
      return {StepEnd::kFailed, ::GetLastError()};
  }
}

Step WinHttpRequest::Send(const std::wstring& headers) {
  if (request_ == nullptr) return {StepEnd::kFailed, ERROR_INVALID_HANDLE};
  if (!::WinHttpSendRequest(request_, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0,
                            reinterpret_cast<DWORD_PTR>(state_)))
    return {StepEnd::kFailed, ::GetLastError()};
  return Await(*state_);
}

Step WinHttpRequest::ReceiveResponse() {
  if (request_ == nullptr) return {StepEnd::kFailed, ERROR_INVALID_HANDLE};
  if (!::WinHttpReceiveResponse(request_, nullptr)) return {StepEnd::kFailed, ::GetLastError()};
  return Await(*state_);
}

Step WinHttpRequest::QueryDataAvailable(DWORD* available) {
  *available = 0;
  if (request_ == nullptr) return {StepEnd::kFailed, ERROR_INVALID_HANDLE};
  // Asynchronous use passes no count: it comes with the notification.
  if (!::WinHttpQueryDataAvailable(request_, nullptr)) return {StepEnd::kFailed, ::GetLastError()};
  const Step step = Await(*state_);
  if (step.ok()) {
    std::lock_guard lock(state_->mu);
    *available = state_->value;
  }
  return step;
}

Step WinHttpRequest::Read(DWORD size, std::string_view* data) {
  *data = {};
  if (request_ == nullptr) return {StepEnd::kFailed, ERROR_INVALID_HANDLE};
  size = std::min(size, kReadPiece);
  if (!::WinHttpReadData(request_, state_->buffer, size, nullptr)) return {StepEnd::kFailed, ::GetLastError()};
  const Step step = Await(*state_);
  if (step.ok()) {
    std::lock_guard lock(state_->mu);
    *data = std::string_view(state_->buffer, std::min(state_->value, size));
  }
  return step;
}

DWORD WinHttpRequest::SecureFailureFlags() const {
  if (state_ == nullptr) return 0;
  std::lock_guard lock(state_->mu);
  return state_->secureFlags;
}

void WinHttpRequest::Close() {
  if (request_ != nullptr) ::WinHttpCloseHandle(request_);
  request_ = nullptr;
  if (state_ != nullptr) state_->Release();
  state_ = nullptr;
}

}  // namespace kyv::miner
