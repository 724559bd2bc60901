// This platform's own header: the Windows API as the platform files use it, the lean header without the
// min/max macros.
#ifndef KAVEL_PLATFORM_WIN32_OS_H
#define KAVEL_PLATFORM_WIN32_OS_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#endif
