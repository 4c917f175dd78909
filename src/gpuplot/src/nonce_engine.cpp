#include "kyv/gpuplot/nonce_engine.h"

#include <algorithm>
#include <string>

#include "kyv/gpuplot/cl_devices.h"
#include "kyv/gpuplot/cl_api.h"
#include "kyv/gpuplot/cl_error.h"
#include "kyv/gpuplot/cl_program.h"
#include "kyv/poc/constants.h"

namespace kyv::gpuplot {
namespace {

// Per work item: the nonce and its 16-byte seed, as the kernels lay it out.
constexpr uint64_t kScratchBytes = poc::kNonceSize + poc::kSeedSize;
constexpr uint32_t kHashesPerNonce = static_cast<uint32_t>(poc::kHashesPerNonce);

// Rounds up to whole MiB, so a remainder still counts: 1048577 bytes give 2 MiB.
std::string Mib(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

bool IsWorkSizeError(cl_int err) {
  return err == CL_INVALID_WORK_GROUP_SIZE || err == CL_INVALID_WORK_ITEM_SIZE ||
         err == CL_INVALID_GLOBAL_WORK_SIZE;
}

// Sets the kernel's arguments in order; the first failure's code, if any.
template <typename... Args>
cl_int SetArgs(cl_kernel kernel, const Args&... args) {
  // OpenCL is told sizeof(Args), so callers must pass variables of the exact cl_ types the kernel
  // parameters have. After a failure the conditional skips the remaining calls and keeps the first
  // code.
  cl_int err = CL_SUCCESS;
  cl_uint index = 0;
  ((err = err != CL_SUCCESS ? err : Cl().SetKernelArg(kernel, index, sizeof(Args), &args), ++index),
   ...);
  return err;
}

}  // namespace

Error GpuNonceEngine::Refused(const std::string& why) const {
  return Fail("Work size refused by OpenCL device " + std::to_string(config_.device) +
              " of platform " + std::to_string(config_.platform) + " (" + deviceName_ +
              "): " + why);
}

Result<std::unique_ptr<GpuNonceEngine>> GpuNonceEngine::Open(const DeviceConfig& config,
                                                             const KernelSources& sources,
                                                             ScratchLayout layout) {
  auto ref = FindDevice(config.platform, config.device);
  if (!ref) return ref.error();
  auto info = QueryDevice(ref->device);
  if (!info) return info.error();

  std::unique_ptr<GpuNonceEngine> engine(new GpuNonceEngine());
  engine->config_ = config;
  engine->config_.hashesPerCall = std::min(config.hashesPerCall, kHashesPerNonce);
  engine->deviceName_ = info->name;
  if (!info->littleEndian) {
    return Fail("OpenCL device " + info->name + " is big-endian; the kernels need little-endian");
  }

  cl_int err = CL_SUCCESS;
  const cl_context_properties props[] = {
      CL_CONTEXT_PLATFORM, reinterpret_cast<cl_context_properties>(ref->platform), 0};
  engine->context_ = ContextHandle(Cl().CreateContext(props, 1, &ref->device, nullptr, nullptr, &err));
  if (err != CL_SUCCESS) return ClFail("Cannot create an OpenCL context on " + info->name, err);
  engine->queue_ =
      QueueHandle(Cl().CreateCommandQueue(engine->context_.get(), ref->device, 0, &err));
  if (err != CL_SUCCESS) return ClFail("Cannot create an OpenCL queue on " + info->name, err);

  if (layout == ScratchLayout::kAuto) {
    layout = (info->type & CL_DEVICE_TYPE_CPU) ? ScratchLayout::kContiguous
                                               : ScratchLayout::kInterleaved;
  }
  // The nonce's layout comes from the poc library, the one place that
  // states it.
  const std::string options =
      std::string(layout == ScratchLayout::kInterleaved ? "-D KYV_INTERLEAVED=1" : "-D KYV_INTERLEAVED=0") +
      " -D KYV_NONCE_BYTES=" + std::to_string(poc::kNonceSize) + "u -D KYV_SCOOPS_PER_NONCE=" +
      std::to_string(poc::kScoopsPerNonce) + "u -D KYV_SCOOP_BYTES=" + std::to_string(poc::kScoopSize) + "u";
  auto program = BuildProgram(engine->context_.get(), ref->device, sources, options);
  if (!program) return program.error();
  engine->program_ = std::move(*program);
  for (auto [name, kernel] : {std::pair{"kyv_nonce_seed", &engine->seedKernel_},
                              std::pair{"kyv_nonce_hash", &engine->hashKernel_},
                              std::pair{"kyv_nonce_finish", &engine->finishKernel_}}) {
    *kernel = KernelHandle(Cl().CreateKernel(engine->program_.get(), name, &err));
    if (err != CL_SUCCESS) return ClFail(std::string("Cannot find the kernel ") + name, err);
  }

  if (Status s = engine->CheckWorkSizes(ref->device, info->maxAllocSize, info->globalMemSize,
                                        info->maxWorkGroupSize);
      !s) {
    return s.error();
  }
  const uint64_t items = config.globalWork;
  engine->scratch_ = MemHandle(Cl().CreateBuffer(engine->context_.get(), CL_MEM_READ_WRITE,
                                              items * kScratchBytes, nullptr, &err));
  if (err != CL_SUCCESS) return ClFail("Cannot allocate the nonce buffers on " + info->name, err);
  engine->output_ = MemHandle(Cl().CreateBuffer(engine->context_.get(), CL_MEM_WRITE_ONLY,
                                             items * poc::kNonceSize, nullptr, &err));
  if (err != CL_SUCCESS) return ClFail("Cannot allocate the output buffer on " + info->name, err);
  return engine;
}

Status GpuNonceEngine::CheckWorkSizes(cl_device_id device, uint64_t maxAlloc,
                                      uint64_t globalMem, size_t maxGroup) {
  const uint32_t global = config_.globalWork;
  const uint32_t local = config_.localWork;
  if (local > maxGroup) {
    return Refused("local work size " + std::to_string(local) +
                   " exceeds the device's maximum work-group size " + std::to_string(maxGroup));
  }
  // A kernel's own limit can be lower than the device's, depending on the resources it uses, so
  // the local size must fit all three.
  for (cl_kernel kernel : {seedKernel_.get(), hashKernel_.get(), finishKernel_.get()}) {
    size_t kernelGroup = 0;
    const cl_int err = Cl().GetKernelWorkGroupInfo(kernel, device, CL_KERNEL_WORK_GROUP_SIZE,
                                                sizeof kernelGroup, &kernelGroup, nullptr);
    if (err != CL_SUCCESS) return ClFail("Cannot query the kernels' work-group size", err);
    if (local > kernelGroup) {
      return Refused("local work size " + std::to_string(local) +
                     " exceeds the kernels' maximum work-group size " +
                     std::to_string(kernelGroup));
    }
  }
  // Start relies on this: with globalWork a multiple of localWork, rounding a batch up to whole
  // groups cannot go past globalWork and so stays within the buffers.
  if (global % local != 0) {
    return Refused("global work size " + std::to_string(global) +
                   " is not a multiple of the local work size " + std::to_string(local));
  }
  // The scratch buffer is the larger of the two, so it alone is compared with the allocation
  // limit. For 1024 nonces it takes 1024 * (262144 + 16) = 268451840 bytes, shown as 257 MiB; the
  // output buffer adds 256 MiB to the total checked next.
  const uint64_t scratchBytes = uint64_t{global} * kScratchBytes;
  if (scratchBytes > maxAlloc) {
    return Refused("global work size " + std::to_string(global) + " needs a buffer of " +
                   Mib(scratchBytes) + ", more than the device's largest buffer of " +
                   Mib(maxAlloc));
  }
  const uint64_t totalBytes = scratchBytes + uint64_t{global} * poc::kNonceSize;
  if (totalBytes > globalMem) {
    return Refused("global work size " + std::to_string(global) + " needs " + Mib(totalBytes) +
                   " of device memory, more than the device's " + Mib(globalMem));
  }
  return Ok();
}

Status GpuNonceEngine::Start(uint64_t account, uint64_t startNonce, uint32_t count) {
  // One batch at a time: a second Start before Finish would overwrite the buffers of the first.
  if (count == 0 || count > config_.globalWork || pending_ != 0) {
    return Fail("Invalid batch of " + std::to_string(count) + " nonces");
  }
  const size_t local = config_.localWork;
  // OpenCL wants whole work groups, so the count is rounded up: 5 nonces with a local size of 4
  // run 8 work items. The kernels get the true count as n.
  const size_t global = (count + local - 1) / local * local;
  const cl_mem scratch = scratch_.get();
  const cl_mem output = output_.get();
  const cl_ulong acc = account;
  const cl_ulong start = startNonce;
  const cl_uint n = count;

  // Only queues the kernel. The queue was created without out-of-order execution, so each kernel
  // sees the results of the one before it and no events are needed.
  auto run = [&](cl_kernel kernel) -> Status {
    const cl_int err = Cl().EnqueueNDRangeKernel(queue_.get(), kernel, 1, nullptr, &global, &local,
                                              0, nullptr, nullptr);
    // A driver may still reject sizes that passed CheckWorkSizes; that is reported as a refused
    // setting, not as a failed plot.
    if (IsWorkSizeError(err)) return Refused(ClErrorName(err));
    if (err != CL_SUCCESS) return ClFail("OpenCL device " + deviceName_ + " failed to plot", err);
    return Ok();
  };
  auto argFail = [&](cl_int err) { return ClFail("Cannot set the kernel arguments", err); };

  cl_int err = SetArgs(seedKernel_.get(), scratch, acc, start, n);
  if (err != CL_SUCCESS) return argFail(err);
  if (Status s = run(seedKernel_.get()); !s) return s;

  // Splits the hashing into calls over [first, last), which keeps each one short on the device.
  // With 10 hashes per call, a total of 25 would run as 0-10, 10-20 and 20-25. Changing the
  // arguments between calls is fine, because a queued kernel keeps the values it was queued with.
  for (cl_uint first = 0; first < kHashesPerNonce; first += config_.hashesPerCall) {
    const cl_uint last = std::min<cl_uint>(first + config_.hashesPerCall, kHashesPerNonce);
    err = SetArgs(hashKernel_.get(), scratch, first, last, n);
    if (err != CL_SUCCESS) return argFail(err);
    if (Status s = run(hashKernel_.get()); !s) return s;
  }

  err = SetArgs(finishKernel_.get(), scratch, output, n);
  if (err != CL_SUCCESS) return argFail(err);
  if (Status s = run(finishKernel_.get()); !s) return s;

  // Hands the queued work to the device without waiting, so the caller can do other things until
  // Finish. pending_ is set only once everything is queued; after a failed Start there is no batch
  // to collect.
  err = Cl().Flush(queue_.get());
  if (err != CL_SUCCESS) return ClFail("OpenCL device " + deviceName_ + " failed to plot", err);
  pending_ = count;
  return Ok();
}

Status GpuNonceEngine::Finish(std::span<uint8_t> out) {
  // A wrong size drops the batch: the queue is drained and pending_ cleared, so the engine accepts
  // a new Start. The normal path is FinishInto with rows packed without gaps.
  if (out.size() != pending_ * poc::kNonceSize) {
    pending_ = 0;
    static_cast<void>(Cl().Finish(queue_.get()));
    return Fail("Invalid output buffer for the batch");
  }
  return FinishInto(out.data(), pending_ * poc::kScoopSize);
}

Status GpuNonceEngine::FinishInto(uint8_t* dst, size_t rowPitch) {
  const uint32_t count = pending_;
  // Cleared before any check, so the batch is over whether the read succeeds or fails.
  pending_ = 0;
  const size_t row = count * poc::kScoopSize;
  if (count == 0 || rowPitch < row) {
    static_cast<void>(Cl().Finish(queue_.get()));
    return Fail("Invalid output buffer for the batch");
  }
  // One rectangle read: 4096 rows (scoops) of count * 64 bytes each.
  const size_t origin[3] = {0, 0, 0};
  // The device rows are packed for count nonces, not for globalWork, while host rows start
  // rowPitch bytes apart. With 2 nonces and a pitch of 256, scoop s is read from byte s * 128 and
  // written to dst + s * 256, leaving the other 128 bytes of the row untouched. The caller must
  // provide room for all rows. The read is blocking, so it also waits for the kernels.
  const size_t region[3] = {row, poc::kScoopsPerNonce, 1};
  const cl_int err =
      Cl().EnqueueReadBufferRect(queue_.get(), output_.get(), CL_TRUE, origin, origin, region, row,
                              0, rowPitch, 0, dst, 0, nullptr, nullptr);
  if (err != CL_SUCCESS) {
    static_cast<void>(Cl().Finish(queue_.get()));
    return ClFail("OpenCL device " + deviceName_ + " failed to plot", err);
  }
  return Ok();
}

}  // namespace kyv::gpuplot
