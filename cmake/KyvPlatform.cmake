# KYV_PLATFORM_SUFFIX names the implementation files of platform code:
# foo_posix.cpp on Linux and other POSIX systems, foo_win32.cpp on Windows.
# Each piece picks its platform files by this suffix; no #ifdef inside bodies.
if(WIN32)
  set(KYV_PLATFORM_SUFFIX win32)
else()
  set(KYV_PLATFORM_SUFFIX posix)
endif()
