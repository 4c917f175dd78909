// Windows child processes through CreateProcessW.
//
// Every pipe end and every other handle of this process is non-inheritable.
// For one start, the child's own ends (standard output, standard error and the
// null device as standard input) are duplicated as inheritable handles and
// named in PROC_THREAD_ATTRIBUTE_HANDLE_LIST, so the child inherits those and
// nothing else, even while other threads start children of their own; the
// copies are closed as soon as CreateProcessW has returned.
//
// The process handle stays open until the Process is destroyed (ForgetChild),
// so the process object (and its id) cannot be reused while anyone may still
// call Kill: a kill after the exit reaches no other process.
//
// Every child is started suspended, put into one job object of this process
// (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) and only then let run. The job's handle
// is never closed: the system closes it when this process ends, however it
// ends (also when it crashes or is ended from the Task Manager), and that
// ends every child still running.
#include "process_system.h"

#include <vector>

#include "kyv/platform/windows_command_line.h"
#include "last_error_win32.h"

namespace kyv::platform {
namespace {

using detail::AsHandle;
using detail::LastErrorFailure;
using detail::ScopedHandle;
using detail::Widen;

Result<HANDLE> InheritableCopy(HANDLE handle, const std::string& program) {
  HANDLE copy = nullptr;
  const HANDLE self = ::GetCurrentProcess();
  if (!::DuplicateHandle(self, handle, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return LastErrorFailure(program, ::GetLastError());
  }
  return copy;
}

// The attribute list that restricts inheritance to the given handles.
class HandleList {
 public:
  HandleList() = default;
  ~HandleList() {
    if (initialised_) ::DeleteProcThreadAttributeList(list());
  }
  HandleList(const HandleList&) = delete;
  HandleList& operator=(const HandleList&) = delete;

  // handles must stay alive and unchanged until CreateProcessW has returned.
  BOOL Set(std::vector<HANDLE>& handles) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    if (!::InitializeProcThreadAttributeList(list(), 1, 0, &size)) return FALSE;
    initialised_ = true;
    return ::UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                       handles.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

 private:
  std::vector<char> storage_;
  bool initialised_ = false;
};

// The job of every child; nullptr when the system refused to make it.
HANDLE ChildrenJob() {
  static HANDLE job = [] {
    HANDLE made = ::CreateJobObjectW(nullptr, nullptr);
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      ::CloseHandle(made);
      return HANDLE{nullptr};
    }
    return made;
  }();
  return job;
}

}  // namespace

namespace detail {

const ProcessCodes kProcessCodes{WindowsCode(ERROR_INVALID_HANDLE), WindowsCode(ERROR_INVALID_PARAMETER),
                                 WindowsCode(ERROR_ACCESS_DENIED)};

Result<Child> SpawnChild(const Process::StartOptions& options, NativeHandle out, NativeHandle err) {
  // An empty application name would make CreateProcessW take the program from
  // the command line instead.
  if (options.program.empty()) return LastErrorFailure(options.program, ERROR_FILE_NOT_FOUND);

  std::vector<std::string> argv = {options.program};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  std::wstring commandLine = Widen(QuoteWindowsCommandLine(argv));
  const std::wstring program = Widen(options.program);

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  ScopedHandle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!input.valid()) return LastErrorFailure(options.program, ::GetLastError());
  Result<HANDLE> outCopy = InheritableCopy(AsHandle(out), options.program);
  if (!outCopy.ok()) return outCopy.error();
  ScopedHandle output(*outCopy);
  ScopedHandle error;
  if (err != out) {
    Result<HANDLE> errCopy = InheritableCopy(AsHandle(err), options.program);
    if (!errCopy.ok()) return errCopy.error();
    error.reset(*errCopy);
  }
  const HANDLE errorHandle = error.valid() ? error.get() : output.get();

  std::vector<HANDLE> inheritedHandles = {input.get(), output.get()};
  if (error.valid()) inheritedHandles.push_back(error.get());
  HandleList handleList;
  if (!handleList.Set(inheritedHandles)) return LastErrorFailure(options.program, ::GetLastError());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = errorHandle;
  startup.lpAttributeList = handleList.list();
  DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED;
  if (options.hideWindow) {
    startup.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    flags |= CREATE_NO_WINDOW;
  }

  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup.StartupInfo, &info)) {
    return LastErrorFailure(options.program, ::GetLastError());
  }
  // A child outside the job could outlive this process: it is not let run.
  const HANDLE job = ChildrenJob();
  const DWORD jobError = job == nullptr                                      ? ERROR_INVALID_HANDLE
                         : !::AssignProcessToJobObject(job, info.hProcess) ? ::GetLastError()
                         : ::ResumeThread(info.hThread) == static_cast<DWORD>(-1) ? ::GetLastError()
                                                                                  : ERROR_SUCCESS;
  if (jobError != ERROR_SUCCESS) {
    ::TerminateProcess(info.hProcess, kKilledExitCode);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return LastErrorFailure(options.program, jobError);
  }
  ::CloseHandle(info.hThread);
  return Child{info.dwProcessId, AsNative(info.hProcess)};
}

Result<int> AwaitExit(const Child& child) {
  const HANDLE process = AsHandle(child.handle);
  DWORD code = 0;
  if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) {
    return LastErrorFailure("wait for process", ::GetLastError());
  }
  if (!::GetExitCodeProcess(process, &code)) return LastErrorFailure("wait for process", ::GetLastError());
  return static_cast<int>(code);
}

void ReleaseExited(const Child& /*the handle stays open until ForgetChild*/) {}

Status KillChild(const Child& child) {
  const HANDLE process = AsHandle(child.handle);
  if (!::TerminateProcess(process, static_cast<UINT>(kKilledExitCode))) {
    const DWORD error = ::GetLastError();
    // It has exited but no wait has returned yet.
    if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return Fail(kAlreadyExitedText, WindowsCode(error));
    return LastErrorFailure("kill process", error);
  }
  return Ok();
}

void ForgetChild(const Child& child, bool /*finished*/) { ::CloseHandle(AsHandle(child.handle)); }

}  // namespace detail
}  // namespace kyv::platform
