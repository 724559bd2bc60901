// Loading with LoadLibrary, as the simulator itself loads a gauge module. The DLL is the shipped file,
// unchanged; what kavelsim records reaches it through its import table (sim/host/os_calls_win32.cpp,
// sim/host/import_redirect.cpp).
#include <vector>

#include "platform/win32/os.h"
#include "sim/load/module_loader.h"

namespace kavelsim {
namespace {

constexpr DWORD kLongestPath = 1 << 15;  // the longest path Windows takes

HMODULE moduleOf(void* handle) { return static_cast<HMODULE>(handle); }

std::string systemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length != 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message + (message.empty() ? "" : " ") + "(error " + std::to_string(code) + ")";
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& path, std::string& error) {
  // No "module not found" box from the system: kavelsim reports the failure itself.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryA(path.c_str());
  const DWORD code = GetLastError();
  SetErrorMode(previousMode);
  if (handle == nullptr) {
    error = systemMessage(code);
    return nullptr;
  }
  return std::unique_ptr<LoadedModule>(new LoadedModule(handle, path));
}

LoadedModule::~LoadedModule() { FreeLibrary(moduleOf(handle_)); }

// Data exports are found like code exports.
bool LoadedModule::loadsAfresh() { return true; }

void* LoadedModule::dataSymbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(moduleOf(handle_), name));
}

std::string runningExecutablePath() {
  for (DWORD size = MAX_PATH; size <= kLongestPath; size *= 2) {
    std::vector<char> buffer(size);
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
    if (length == 0) return {};
    if (length < size) return std::string(buffer.data(), length);
  }
  return {};
}

}  // namespace kavelsim
