#include "kyv/platform/windows_api.h"

#include <string>

#include "kyv/gpuplot/cl_api.h"

namespace kyv::gpuplot {
namespace {

struct Loaded {
  ClApi api;
  Error error;
  bool ok = false;
};

// OpenCL.dll is the ICD loader every Windows OpenCL driver installs. It stays
// loaded for the life of the process.
Loaded load() {
  Loaded loaded;
  // A DLL that is there but cannot start (a missing dependency) fails the
  // call instead of showing the system's error box.
  DWORD oldMode = 0;
  const bool modeSet = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode) != 0;
  HMODULE library = LoadLibraryW(L"OpenCL.dll");
  const DWORD code = library == nullptr ? GetLastError() : 0;
  if (modeSet) SetThreadErrorMode(oldMode, nullptr);
  if (library == nullptr) {
    loaded.error = Fail("no OpenCL driver found: OpenCL.dll could not be loaded", WindowsCode(code));
    return loaded;
  }
  std::string missing;
  // GetProcAddress returns the untyped FARPROC; each entry point has the
  // type the OpenCL headers declare for it.
#define KYV_OPENCL_LOOKUP(name)                                            \
  loaded.api.name = reinterpret_cast<decltype(loaded.api.name)>(          \
      reinterpret_cast<void*>(GetProcAddress(library, "cl" #name)));      \
  if (loaded.api.name == nullptr && missing.empty()) missing = "cl" #name;
  KYV_OPENCL_ENTRY_POINTS(KYV_OPENCL_LOOKUP)
#undef KYV_OPENCL_LOOKUP
  if (!missing.empty()) {
    loaded.error = Fail("OpenCL.dll has no " + missing + ": the OpenCL driver is too old");
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

const Loaded& loadedOnce() {
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

Result<const ClApi*> OpenCl() {
  const Loaded& loaded = loadedOnce();
  if (!loaded.ok) return loaded.error;
  return &loaded.api;
}

const ClApi& Cl() { return loadedOnce().api; }

}  // namespace kyv::gpuplot
