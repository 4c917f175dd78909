# Cross build for Windows on x86-64 with Debian's mingw-w64 (the posix thread
# model, which std::thread and std::mutex need).
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
# (scripts/build-windows does this.) When wine is installed, ctest runs the
# test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KYV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KYV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KYV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KYV_MINGW_TRIPLE}-windres)

# The libraries built for the target from Debian's source packages
# (scripts/win-deps, run by scripts/setup --windows): yaml-cpp, the whole
# httplib.h and the nlohmann-json headers, found through their CMake package
# and pkg-config files. Absent while scripts/win-deps builds yaml-cpp itself.
if(NOT KYV_WIN_DEPS_DIR)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/win-deps --print-dir
                  OUTPUT_VARIABLE kyv_win_deps_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE kyv_win_deps_status)
  if(kyv_win_deps_status EQUAL 0)
    set(KYV_WIN_DEPS_DIR ${kyv_win_deps_dir} CACHE PATH "Libraries built for Windows by scripts/win-deps")
  endif()
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${KYV_MINGW_TRIPLE} ${KYV_WIN_DEPS_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(KYV_WIN_DEPS_DIR)
  # Only the target's pkg-config files, never the host's.
  set(ENV{PKG_CONFIG_LIBDIR} ${KYV_WIN_DEPS_DIR}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# The C++ runtime, libgcc and winpthreads linked in, so that every program is
# one .exe that runs without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the test programs under wine through scripts/wine-run, which
# keeps wine's lingering processes off ctest's pipes.
find_program(KYV_WINE NAMES wine wine64)
if(KYV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
endif()
set(ZLIB_USE_STATIC_LIBS ON)  # zlib linked in too, not beside the programs as a DLL
