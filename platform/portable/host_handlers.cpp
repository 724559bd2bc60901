// Windows, sounds, message boxes, pauses and the clock of the portable platform: each goes to the
// handler a host installed, or does the harmless thing.
#include <chrono>
#include <ctime>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/portable/host.h"

namespace kavel::portable {
namespace {

struct RegisteredWindow {
  platform::WindowHandle handle;
  const char* className;  // owned by the host for as long as the window is registered
  WindowProcedure procedure;
  void* context;
};

std::vector<RegisteredWindow>& windows() {
  static std::vector<RegisteredWindow> registry;
  return registry;
}
platform::WindowHandle lastHandle = 0;

HostHooks hooks;  // all null: every call does its default

platform::UtcTime realClock() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return platform::UtcTime{static_cast<std::uint16_t>(utc.tm_year + 1900), static_cast<std::uint16_t>(utc.tm_mon + 1),
                           static_cast<std::uint16_t>(utc.tm_wday),        static_cast<std::uint16_t>(utc.tm_mday),
                           static_cast<std::uint16_t>(utc.tm_hour),        static_cast<std::uint16_t>(utc.tm_min),
                           static_cast<std::uint16_t>(utc.tm_sec),         static_cast<std::uint16_t>(millis)};
}

}  // namespace

platform::WindowHandle registerWindow(const char* className, WindowProcedure procedure, void* context) {
  const platform::WindowHandle handle = ++lastHandle;
  windows().push_back(RegisteredWindow{handle, className, procedure, context});
  return handle;
}

void unregisterWindow(platform::WindowHandle window) {
  auto& registry = windows();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if (it->handle == window) {
      registry.erase(it);
      return;
    }
  }
}

void installHostHooks(const HostHooks& installed) { hooks = installed; }

void removeHostHooks() { hooks = HostHooks{}; }

}  // namespace kavel::portable

namespace kavel::platform {

using namespace kavel::portable;

UtcTime utcNow() { return hooks.utcNow != nullptr ? hooks.utcNow(hooks.context) : realClock(); }

void pause(std::uint32_t milliseconds) {
  if (hooks.pause != nullptr) {
    hooks.pause(hooks.context, milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void messageBox(const char* text) {
  if (hooks.messageBox != nullptr) hooks.messageBox(hooks.context, text);
}

// Class names match exactly, as Windows compares them without case only for ASCII letters;
// the peer's class is all capitals anyway.
WindowHandle findWindowByClass(const char* className) {
  for (const RegisteredWindow& window : windows()) {
    if (std::strcmp(window.className, className) == 0) return window.handle;
  }
  return 0;
}

std::intptr_t sendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  for (const RegisteredWindow& window_ : windows()) {
    if (window_.handle == window) return window_.procedure(window_.context, message, wParam, lParam);
  }
  return 0;
}

void playWave(const char* path, std::uint32_t flags) {
  if (hooks.playWave != nullptr) hooks.playWave(hooks.context, path, flags);
}

void sendCommandString(const char* command) {
  if (hooks.sendCommandString != nullptr) hooks.sendCommandString(hooks.context, command);
}

}  // namespace kavel::platform
