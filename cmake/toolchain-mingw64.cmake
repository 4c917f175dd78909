# Cross build for Windows on x86-64 with Debian's mingw-w64 (the posix thread
# model, which std::thread and std::mutex need).
#   cmake -S . -B build-win -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DKYV_ONLY_PLATFORM=ON
# When wine is installed, ctest runs the test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KYV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KYV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KYV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KYV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KYV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthreads linked in, so that every program is
# one .exe that runs without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(KYV_WINE NAMES wine wine64)
if(KYV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KYV_WINE})
endif()
set(ZLIB_USE_STATIC_LIBS ON)  # zlib linked in too, not beside the programs as a DLL
