// The host side of the portable platform: what a substitute simulator installs so that the module's
// windows, sounds, boxes, pauses and clock reach it. With nothing installed each does the harmless
// thing: no window is found, sounds are dropped, boxes are answered OK, pauses really pause, and the
// clock is the real one.
#ifndef KAVEL_PLATFORM_PORTABLE_HOST_H
#define KAVEL_PLATFORM_PORTABLE_HOST_H

#include <cstdint>

#include "platform/platform.h"

namespace kavel::portable {

using WindowProcedure = std::intptr_t (*)(void* context, std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam);
using WaveSink = void (*)(void* context, const char* path, std::uint32_t flags);
using CommandSink = void (*)(void* context, const char* command);
using MessageBoxAnswerer = void (*)(void* context, const char* text);
using PauseHandler = void (*)(void* context, std::uint32_t milliseconds);
using ClockSource = platform::UtcTime (*)(void* context);

// A window of that class, found by platform::findWindowByClass until it is removed. Returns its handle.
KAVEL_PLATFORM_API platform::WindowHandle registerWindow(const char* className, WindowProcedure procedure,
                                                         void* context);
KAVEL_PLATFORM_API void unregisterWindow(platform::WindowHandle window);

// What a host serves of the module's calls to the operating system, each member named for the
// platform function it stands in for; a null member keeps that function's default. Every member is
// handed the one context.
struct HostHooks {
  void* context = nullptr;
  WaveSink playWave = nullptr;
  CommandSink sendCommandString = nullptr;
  MessageBoxAnswerer messageBox = nullptr;
  PauseHandler pause = nullptr;
  ClockSource utcNow = nullptr;
};

// Replaces the whole table: a member the record leaves null goes back to its default.
KAVEL_PLATFORM_API void installHostHooks(const HostHooks& hooks);
// Back to the harmless defaults.
KAVEL_PLATFORM_API void removeHostHooks();

// Whether a file that is replaced is flushed to the disk before it takes the old one's place (the
// default, so that a cut in the power leaves the old file or the new one). A host whose simulator
// folder is scratch, thrown away after the run, turns it off.
KAVEL_PLATFORM_API void setDurableWrites(bool durable);

// The case-insensitive resolver the file functions use ("Gauges\TUG\x.dat" → "gauges/tug/x.dat"
// when those exist). Writes the resolved path into out; components that do not exist yet are kept
// as written. Returns false when out is too small.
KAVEL_PLATFORM_API bool resolvePath(const char* path, char* out, std::size_t outSize);

// A host that makes files and folders of the simulator folder itself (a scenario's set-up) reports
// each entry it has made, by the path resolvePath gave it: a folder's kept listing takes the entry in
// and, until the folder changes again, stands for the whole folder, so that a name not made yet is
// known to be missing without the folder being read again: making n files into one folder costs time
// linear in n. While it reports, the host alone changes those folders (a change by another process
// within the same tick of the file clock would go unseen); entriesMadeDone() ends that, and from
// then on a name missing from a kept listing has its folder read again, as before.
KAVEL_PLATFORM_API void entryMade(const char* resolvedPath);
KAVEL_PLATFORM_API void entriesMadeDone();

}  // namespace kavel::portable

#endif
