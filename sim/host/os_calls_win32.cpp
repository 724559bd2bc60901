// kavelsim.exe's host platform. The module is the shipped DLL, unchanged: its imports of sndPlaySoundA,
// mciSendStringA, MessageBoxA, Sleep and GetSystemTime are pointed at the functions below, which hand
// them to the recorder and the scenario clock. Everything else it calls is the real Win32 API (under
// Wine here): the profile functions, the folder listing, the C library's files, and the IPC data
// module's window, which is a real hidden top-level window of class "UIPCMAIN".
#include <type_traits>

#include "platform/win32/os.h"

#include <mmsystem.h>

#include "ipc/ipc_block.h"
#include "sim/host/import_redirect.h"
#include "sim/host/os_calls.h"
#include "sim/ipc/ipc_peer.h"
#include "sim/load/module_loader.h"

namespace kavelsim {
namespace {

using kavel::ipc::kPeerWindowClass;

HostEvents* events = nullptr;

// --- What the module's redirected imports reach ----------------------------------------------------
// Named for the platform functions whose Windows calls they stand in for, as the members of the
// portable platform's HostHooks (platform/portable/host.h) are, and in the same order.

BOOL WINAPI playWave(LPCSTR path, UINT flags) {
  if (events != nullptr) events->wave(path != nullptr ? path : "", flags);
  return TRUE;
}

MCIERROR WINAPI sendCommandString(LPCSTR command, LPSTR reply, UINT replyLength, HWND) {
  if (events != nullptr) events->command(command != nullptr ? command : "");
  if (reply != nullptr && replyLength > 0) reply[0] = '\0';
  return 0;
}

int WINAPI messageBox(HWND, LPCSTR text, LPCSTR, UINT) {
  if (events != nullptr) events->messageBox(text != nullptr ? text : "");
  return IDOK;
}

void WINAPI pause(DWORD milliseconds) {
  if (events != nullptr) events->pause(milliseconds);
}

void WINAPI utcNow(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  if (events == nullptr) {
    GetSystemTime(time);
    return;
  }
  const kavel::platform::UtcTime now = events->clock();
  *time = SYSTEMTIME{now.year, now.month, now.dayOfWeek, now.day, now.hour, now.minute, now.second,
                     now.milliseconds};
}

struct Redirection {
  const char* function;
  const void* replacement;
};

// Each replacement has exactly the signature of the function it stands in for.
static_assert(std::is_same_v<decltype(&playWave), decltype(&sndPlaySoundA)>);
static_assert(std::is_same_v<decltype(&sendCommandString), decltype(&mciSendStringA)>);
static_assert(std::is_same_v<decltype(&messageBox), decltype(&MessageBoxA)>);
static_assert(std::is_same_v<decltype(&pause), decltype(&Sleep)>);
static_assert(std::is_same_v<decltype(&utcNow), decltype(&GetSystemTime)>);

template <typename Function>
const void* address(Function* function) {
  return reinterpret_cast<const void*>(function);
}

// One row for each member of HostHooks, in its order: the hooks of both hosts are one list.
const Redirection kRedirections[] = {
    {"sndPlaySoundA", address(playWave)},
    {"mciSendStringA", address(sendCommandString)},
    {"MessageBoxA", address(messageBox)},
    {"Sleep", address(pause)},
    {"GetSystemTime", address(utcNow)},
};

// --- The IPC data module's window --------------------------------------------------------------------

HWND peerWindow = nullptr;
bool peerClassRegistered = false;

LRESULT CALLBACK peerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == IpcPeer::kRequestMessage) {
    if (auto* peer = reinterpret_cast<IpcPeer*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
      return peer->message(message, wParam, lParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void installHostPlatform(LoadedModule& module, HostEvents& hostEvents) {
  events = &hostEvents;
  // The slots stay pointed at kavelsim until the module is unloaded; with no events installed the
  // replacements do the harmless thing. Pointing a slot again is harmless too.
  for (const Redirection& redirection : kRedirections) {
    kavel::sim::win32::redirectImport(static_cast<HMODULE>(module.nativeHandle()), redirection.function,
                                      redirection.replacement);
  }
}

void removeHostPlatform() { events = nullptr; }

bool openPeerWindow(IpcPeer& peer) {
  closePeerWindow();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!peerClassRegistered) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = peerProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kPeerWindowClass;
    peerClassRegistered = RegisterClassA(&windowClass) != 0;
    if (!peerClassRegistered) return false;
  }
  // Top-level (no parent) and never shown: the module looks it up with no parent, so a message-only
  // window would not be found.
  peerWindow = CreateWindowExA(0, kPeerWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (peerWindow == nullptr) return false;
  SetWindowLongPtrA(peerWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&peer));
  return true;
}

void closePeerWindow() {
  if (peerWindow != nullptr) DestroyWindow(peerWindow);
  peerWindow = nullptr;
}

// The Windows file system finds every component without regard to case already.
std::string resolveSimulatorPath(const std::string& path) { return path; }

void simulatorEntryMade(const std::string&) {}

void simulatorEntriesMade() {}

// The module's profile writes are the real WritePrivateProfileStringA, durable as Windows makes them.
void useScratchFolder(bool) {}

}  // namespace kavelsim
