// Owning handles for OpenCL objects.
//
// `ClHandle<T, Release>` holds one reference to an OpenCL object and releases
// it through the entry point `ClApi::*Release` when destroyed; it moves but
// does not copy. OpenCL objects may be released from any thread; a handle
// itself is not shared between threads.
// A failed release is ignored: nothing useful can be done about it.
#pragma once

#include <utility>

#include "kyv/gpuplot/cl_api.h"

namespace kyv::gpuplot {

template <typename T, cl_int(CL_API_CALL* ClApi::*Release)(T)>
class ClHandle {
 public:
  ClHandle() = default;
  explicit ClHandle(T object) : object_(object) {}
  ~ClHandle() { reset(); }
  ClHandle(ClHandle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ClHandle& operator=(ClHandle&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ClHandle(const ClHandle&) = delete;
  ClHandle& operator=(const ClHandle&) = delete;

  T get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (object_ != nullptr) static_cast<void>((Cl().*Release)(object_));
    object_ = nullptr;
  }

 private:
  T object_ = nullptr;
};

using ContextHandle = ClHandle<cl_context, &ClApi::ReleaseContext>;
using QueueHandle = ClHandle<cl_command_queue, &ClApi::ReleaseCommandQueue>;
using ProgramHandle = ClHandle<cl_program, &ClApi::ReleaseProgram>;
using KernelHandle = ClHandle<cl_kernel, &ClApi::ReleaseKernel>;
using MemHandle = ClHandle<cl_mem, &ClApi::ReleaseMemObject>;

}  // namespace kyv::gpuplot
