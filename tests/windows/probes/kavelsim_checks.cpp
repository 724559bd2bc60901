// Checks of kavelsim.exe's Windows instrumentation, run under Wine against the shipped DLL:
//   - after installHostPlatform, every import of the five redirected functions in Kavelsys.gau points
//     into kavelsim, and the module's other imports still point into the system;
//   - the IPC data module's window is a hidden top-level window of class "UIPCMAIN" that a lookup by
//     class alone finds, that answers message 1151 over a request block, and that is gone once closed.
//
//   kavelsim_checks MODULE
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/os.h"
#include "sim/host/import_redirect.h"
#include "sim/host/os_calls.h"
#include "sim/ipc/ipc_peer.h"
#include "sim/load/module_loader.h"
#include "sim/trace/trace.h"

namespace {

int failures = 0;

void check(bool condition, const std::string& what) {
  std::printf("%s %s\n", condition ? "ok  " : "FAIL", what.c_str());
  if (!condition) ++failures;
}

class QuietEvents : public kavelsim::HostEvents {
 public:
  void wave(const char*, std::uint32_t) override {}
  void command(const char*) override {}
  void messageBox(const char*) override {}
  void pause(std::uint32_t) override {}
  kavel::platform::UtcTime clock() override { return {}; }
};

bool inModule(HMODULE module, const void* address) {
  HMODULE owner = nullptr;
  return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &owner) != FALSE &&
         owner == module;
}

void checkRedirections(const char* modulePath) {
  std::string error;
  auto module = kavelsim::LoadedModule::load(modulePath, error);
  check(module != nullptr, std::string("loads ") + modulePath + (module ? "" : ": " + error));
  if (!module) return;
  const auto dll = static_cast<HMODULE>(module->nativeHandle());
  const HMODULE kavelsim = GetModuleHandleA(nullptr);

  QuietEvents events;
  kavelsim::installHostPlatform(*module, events);
  for (const char* function : {"sndPlaySoundA", "mciSendStringA", "MessageBoxA", "Sleep", "GetSystemTime"}) {
    const void* targets[8] = {};
    const int count = kavel::sim::win32::importTargets(dll, function, targets, 8);
    bool redirected = true;
    for (int i = 0; i < count && i < 8; ++i) redirected = redirected && inModule(kavelsim, targets[i]);
    check(redirected, std::string(function) + ": " + std::to_string(count) + " import(s), all pointing into kavelsim");
  }
  // A function the module calls for real (the profile reader) stays the system's.
  const void* profile[8] = {};
  const int profileImports = kavel::sim::win32::importTargets(dll, "GetPrivateProfileStringA", profile, 8);
  check(profileImports == 0 || !inModule(kavelsim, profile[0]), "GetPrivateProfileStringA stays the system's");
  kavelsim::removeHostPlatform();
}

void checkPeerWindow() {
  kavelsim::Trace trace;
  kavelsim::IpcPeer peer(trace);
  check(FindWindowExA(nullptr, nullptr, "UIPCMAIN", nullptr) == nullptr, "no UIPCMAIN window before the peer opens");
  check(kavelsim::openPeerWindow(peer), "the peer window opens");
  const HWND window = FindWindowExA(nullptr, nullptr, "UIPCMAIN", nullptr);
  check(window != nullptr, "found by class alone, with no parent");
  check(window != nullptr && GetAncestor(window, GA_PARENT) == GetDesktopWindow(), "a top-level window");
  check(window != nullptr && IsWindowVisible(window) == FALSE, "never shown");
  DWORD owner = 0;
  if (window != nullptr) GetWindowThreadProcessId(window, &owner);
  check(owner == GetCurrentProcessId(), "owned by kavelsim");

  // One read entry of the peer's version word, as the module's client sends it.
  alignas(4) std::uint8_t block[24] = {};
  const std::uint32_t entry[4] = {1, 0x3304, 4, 0};
  std::memcpy(block, entry, sizeof entry);
  const LRESULT answer = window != nullptr ? SendMessageA(window, 1151, 20, reinterpret_cast<LPARAM>(block)) : 0;
  std::uint32_t version = 0;
  std::memcpy(&version, block + 16, sizeof version);
  check(answer == 1 && version == 0x19980005u, "answers message 1151 and fills the read entry");
  check(window != nullptr && SendMessageA(window, WM_USER, 0, 0) == 0, "other messages go to the default procedure");

  kavelsim::closePeerWindow();
  check(FindWindowExA(nullptr, nullptr, "UIPCMAIN", nullptr) == nullptr, "gone once closed");
  check(kavelsim::openPeerWindow(peer), "opens again");
  kavelsim::closePeerWindow();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kavelsim_checks MODULE\n");
    return 2;
  }
  checkRedirections(argv[1]);
  checkPeerWindow();
  if (failures != 0) std::printf("%d check(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
