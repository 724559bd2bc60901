// The module's calls to the operating system, as kavelsim serves them: the recorders for sounds,
// message boxes and pauses, the scenario clock, the IPC peer's window, and the simulator folder's
// paths. One list on both systems: os_calls_portable.cpp installs it as the portable platform's
// table of host hooks (platform/portable/host.h); os_calls_win32.cpp points the shipped DLL's
// imports of the same five functions, in the same order, at kavelsim's.
#ifndef KAVELSIM_OS_CALLS_H
#define KAVELSIM_OS_CALLS_H

#include <cstdint>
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

// The set-up made a file or folder at that resolved path: the portable platform's listing of its
// folder takes it in, instead of reading the folder again for the next path. Then the set-up's end,
// after which the module's calls find the folders as they are.
void simulatorEntryMade(const std::string& resolvedPath);
void simulatorEntriesMade();

// Whether the simulator folder is kavelsim's own scratch folder, thrown away after the run: the files
// the module replaces there need not be flushed to the disk. A folder the user names keeps that.
void useScratchFolder(bool scratch);

}  // namespace kavelsim

#endif
