// The portable platform library's host side: kavelsim links the same libkavelplatform the module
// links, so the handlers installed here are the ones the module's calls reach.
#include <link.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <vector>

#include "ipc/ipc_block.h"
#include "platform/portable/host.h"
#include "sim/host_platform.h"
#include "sim/ipc_peer.h"

namespace kavelsim {
namespace {

using kavel::ipc::kPeerWindowClass;
// The largest buffer offered to the path resolver, 1 MiB.
constexpr std::size_t kLongestPath = std::size_t{1} << 20;

// The one peer window of the process; 0 means there is none.
kavel::platform::WindowHandle peerWindow = 0;

// `context` is the HostEvents given to installHostPlatform(). A null string from the module
// reaches the events as an empty one, here and in the two handlers below.
void onWave(void* context, const char* path, std::uint32_t flags) {
  static_cast<HostEvents*>(context)->wave(path != nullptr ? path : "", flags);
}
void onCommand(void* context, const char* text) { static_cast<HostEvents*>(context)->command(text != nullptr ? text : ""); }
void onMessageBox(void* context, const char* text) {
  static_cast<HostEvents*>(context)->messageBox(text != nullptr ? text : "");
}
void onPause(void* context, std::uint32_t milliseconds) { static_cast<HostEvents*>(context)->pause(milliseconds); }
kavel::platform::UtcTime onClock(void* context) { return static_cast<HostEvents*>(context)->clock(); }

std::intptr_t peerProcedure(void* context, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return static_cast<IpcPeer*>(context)->message(message, wParam, lParam);
}

}  // namespace

// The hooks keep the address of `events`, so it must live until removeHostPlatform(). The module
// itself is not needed, as its calls reach the same library.
void installHostPlatform(LoadedModule&, HostEvents& events) {
  kavel::portable::installHostHooks({.context = &events,
                                     .playWave = onWave,
                                     .sendCommandString = onCommand,
                                     .messageBox = onMessageBox,
                                     .pause = onPause,
                                     .utcNow = onClock});
}

void removeHostPlatform() { kavel::portable::removeHostHooks(); }

// Closes an earlier window first, so its handle is not lost. The peer is kept by address and must
// outlive the window.
bool openPeerWindow(IpcPeer& peer) {
  closePeerWindow();
  peerWindow = kavel::portable::registerWindow(kPeerWindowClass, peerProcedure, &peer);
  return peerWindow != 0;
}

// May be called again or with no window open, as both the end of a run and the destructor do.
void closePeerWindow() {
  if (peerWindow != 0) kavel::portable::unregisterWindow(peerWindow);
  peerWindow = 0;
}

std::string resolveSimulatorPath(const std::string& path) {
  // The resolved path is about as long as the one written; grow the buffer if the resolver asks.
  for (std::size_t size = path.size() * 2 + 256; size <= kLongestPath; size *= 2) {
    // A path of 20 characters starts with 296 bytes, then gets 592, and so on up to the limit.
    std::vector<char> out(size);
    if (kavel::portable::resolvePath(path.c_str(), out.data(), out.size()))
      return std::string(out.data(), static_cast<std::size_t>(std::find(out.begin(), out.end(), '\0') - out.begin()));
  }
  // Nothing resolved within the limit: the path is handed back as written.
  return path;
}

std::filesystem::path scratchFolderParent(std::error_code& error) {
  constexpr const char* kTemporaryFolderVariables[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
  const std::filesystem::path memory("/dev/shm");
  bool named = false;
  // A variable that is set, even to nothing, counts as the user's choice and rules out the memory
  // folder.
  for (const char* variable : kTemporaryFolderVariables) named = named || std::getenv(variable) != nullptr;
  // Making entries in a folder takes both write and search permission.
  if (!named && std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
  // Drops what the test of the memory folder may have left, so the caller sees only the outcome of
  // the next call.
  error.clear();
  return std::filesystem::temp_directory_path(error);
}

// Looks for the address in the loadable segments, mapped without write permission, of each image
// in the process.
bool inReadOnlyImage(const void* address) {
  struct Search {
    std::uintptr_t address;
    bool found;
  } search{reinterpret_cast<std::uintptr_t>(address), false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          // Comparing the offset avoids overflow in start + size. With start 0x1000 and size
          // 0x200, 0x11ff is inside and 0x1200 is not.
          if (wanted->address >= start && wanted->address - start < segment.p_memsz) wanted->found = true;
        }
        // A value other than zero stops dl_iterate_phdr at this image.
        return wanted->found ? 1 : 0;
      },
      &search);
  return search.found;
}

// The sense is reversed: a scratch folder turns durable writes off, any other turns them on.
void useScratchFolder(bool scratch) { kavel::portable::setDurableWrites(!scratch); }

void useBinaryStandardOutput() {}  // POSIX writes no carriage returns

}  // namespace kavelsim
