// <windows.h> as every module's *_win32.cpp files include it: lean, without
// the min/max macros, and without the macros that would rename functions of
// ours (CreateDirectory, Get/SetEnvironmentVariable). Windows builds only.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CreateDirectory
#undef GetEnvironmentVariable
#undef SetEnvironmentVariable
