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

WaveSink waveSink = nullptr;
void* waveContext = nullptr;
CommandSink commandSink = nullptr;
void* commandContext = nullptr;
MessageBoxAnswerer boxAnswerer = nullptr;
void* boxContext = nullptr;
PauseHandler pauseHandler = nullptr;
void* pauseContext = nullptr;
ClockSource clockSource = nullptr;
void* clockContext = nullptr;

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

void setWaveSink(WaveSink sink, void* context) {
  waveSink = sink;
  waveContext = context;
}
void setCommandSink(CommandSink sink, void* context) {
  commandSink = sink;
  commandContext = context;
}
void setMessageBoxAnswerer(MessageBoxAnswerer answerer, void* context) {
  boxAnswerer = answerer;
  boxContext = context;
}
void setPauseHandler(PauseHandler handler, void* context) {
  pauseHandler = handler;
  pauseContext = context;
}
void setClockSource(ClockSource source, void* context) {
  clockSource = source;
  clockContext = context;
}

}  // namespace kavel::portable

namespace kavel::platform {

using namespace kavel::portable;

UtcTime utcNow() { return clockSource != nullptr ? clockSource(clockContext) : realClock(); }

void pause(std::uint32_t milliseconds) {
  if (pauseHandler != nullptr) {
    pauseHandler(pauseContext, milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void messageBox(const char* text) {
  if (boxAnswerer != nullptr) boxAnswerer(boxContext, text);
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
  if (waveSink != nullptr) waveSink(waveContext, path, flags);
}

void sendCommandString(const char* command) {
  if (commandSink != nullptr) commandSink(commandContext, command);
}

}  // namespace kavel::platform
