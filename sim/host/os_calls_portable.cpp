// The portable platform library's host side: kavelsim links the same libkavelplatform the module
// links, so the handlers installed here are the ones the module's calls reach.
#include <algorithm>
#include <vector>

#include "ipc/ipc_block.h"
#include "platform/portable/host.h"
#include "sim/host/os_calls.h"
#include "sim/ipc/ipc_peer.h"

namespace kavelsim {
namespace {

using kavel::ipc::kPeerWindowClass;
// Ceiling of one mebibyte for the buffer that resolveSimulatorPath grows; past it the search for a
// size ends.
constexpr std::size_t kLongestPath = std::size_t{1} << 20;

kavel::platform::WindowHandle peerWindow = 0;

// The context is the HostEvents that installHostPlatform handed over, and a null string reaches it
// as "", so recorders never see null.
void onWave(void* context, const char* path, std::uint32_t flags) {
  static_cast<HostEvents*>(context)->wave(path != nullptr ? path : "", flags);
}
void onCommand(void* context, const char* text) { static_cast<HostEvents*>(context)->command(text != nullptr ? text : ""); }
void onMessageBox(void* context, const char* text) {
  static_cast<HostEvents*>(context)->messageBox(text != nullptr ? text : "");
}
void onPause(void* context, std::uint32_t milliseconds) { static_cast<HostEvents*>(context)->pause(milliseconds); }
kavel::platform::UtcTime onClock(void* context) { return static_cast<HostEvents*>(context)->clock(); }

// Here the context is the IpcPeer given to registerWindow, so the peer has to outlive the window.
std::intptr_t peerProcedure(void* context, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return static_cast<IpcPeer*>(context)->message(message, wParam, lParam);
}

}  // namespace

// The hooks hold the address of `events`, not a copy: it must stay alive until removeHostPlatform.
void installHostPlatform(LoadedModule&, HostEvents& events) {
  kavel::portable::installHostHooks({.context = &events,
                                     .playWave = onWave,
                                     .sendCommandString = onCommand,
                                     .messageBox = onMessageBox,
                                     .pause = onPause,
                                     .utcNow = onClock});
}

void removeHostPlatform() { kavel::portable::removeHostHooks(); }

bool openPeerWindow(IpcPeer& peer) {
  // Closing first means that at most one window is registered and its handle is never lost by
  // overwriting.
  closePeerWindow();
  peerWindow = kavel::portable::registerWindow(kPeerWindowClass, peerProcedure, &peer);
  return peerWindow != 0;
}

void closePeerWindow() {
  // Zero stands for no window, which makes closing twice, or before any opening, do nothing.
  if (peerWindow != 0) kavel::portable::unregisterWindow(peerWindow);
  peerWindow = 0;
}

void simulatorEntryMade(const std::string& resolvedPath) { kavel::portable::entryMade(resolvedPath.c_str()); }

void simulatorEntriesMade() { kavel::portable::entriesMadeDone(); }

std::string resolveSimulatorPath(const std::string& path) {
  // The resolved path is about as long as the one written; grow the buffer if the resolver asks.
  for (std::size_t size = path.size() * 2 + 256; size <= kLongestPath; size *= 2) {
    // A path of 10 characters starts with 276 bytes, then tries 552, 1104 and so on while the
    // resolver returns false.
    std::vector<char> out(size);
    if (kavel::portable::resolvePath(path.c_str(), out.data(), out.size()))
      return std::string(out.data(), static_cast<std::size_t>(std::find(out.begin(), out.end(), '\0') - out.begin()));
  }
  // No size was enough, or the resolver refused the path: the caller gets it back as written, with
  // no sign of the failure.
  return path;
}


// The sense is inverted: a scratch folder turns durable writes off.
void useScratchFolder(bool scratch) { kavel::portable::setDurableWrites(!scratch); }


}  // namespace kavelsim
