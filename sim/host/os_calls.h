// How kavelsim reaches the module's calls to the operating system: the recorders for sounds,
// message boxes and pauses, the scenario clock, the IPC peer's window, and the few other things that
// differ between systems. host_platform_portable.cpp installs them on the portable platform library;
// the Windows build redirects the module's imports instead.
#ifndef KAVELSIM_HOST_PLATFORM_H
#define KAVELSIM_HOST_PLATFORM_H

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace kavelsim {

class LoadedModule;
class IpcPeer;

// What the module's system calls turn into while kavelsim runs it.
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  virtual void wave(const char* path, std::uint32_t flags) = 0;
  virtual void command(const char* text) = 0;
  virtual void messageBox(const char* text) = 0;  // answered OK
  virtual void pause(std::uint32_t milliseconds) = 0;  // recorded, not slept
  virtual kavel::platform::UtcTime clock() = 0;
};

// From here until removeHostPlatform, the module's sounds, boxes, pauses and clock reach `events`.
void installHostPlatform(LoadedModule& module, HostEvents& events);
void removeHostPlatform();

// The IPC data module's window of class "UIPCMAIN", answering through `peer`. False when the window
// cannot be made.
bool openPeerWindow(IpcPeer& peer);
void closePeerWindow();

// A path of the scenario (relative to the simulator folder, the current directory) as the module's
// own file calls would find it: on the portable platform each component matched without case.
std::string resolveSimulatorPath(const std::string& path);

// Where kavelsim makes its own temporary simulator folder: the system's temporary folder, or, on a
// system that keeps a folder in memory and names no temporary folder of its own, that one (the
// folder is thrown away after a run that passed, and nothing in it needs to reach a disk).
std::filesystem::path scratchFolderParent(std::error_code& error);

// Whether the bytes at `address` lie in a part of a loaded program or library that is mapped read-only
// (its constant strings, say): bytes there cannot change while it stays loaded.
bool inReadOnlyImage(const void* address);

// Whether the simulator folder is kavelsim's own scratch folder, thrown away after the run: the files
// the module replaces there need not be flushed to the disk. A folder the user names keeps that.
void useScratchFolder(bool scratch);

// Trace lines go out byte for byte, with line feeds only.
void useBinaryStandardOutput();

}  // namespace kavelsim

#endif
