// Loading with dlopen: the module's own platform library resolves to the one kavelsim already
// links, so the handlers kavelsim installs are the ones the module's calls reach.
#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "sim/load/module_loader.h"

namespace kavelsim {

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& path, std::string& error) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "cannot be loaded";
    return nullptr;
  }
  return std::unique_ptr<LoadedModule>(new LoadedModule(handle, path));
}

LoadedModule::~LoadedModule() { dlclose(handle_); }

bool LoadedModule::loadsAfresh() { return true; }

void* LoadedModule::dataSymbol(const char* name) const { return dlsym(handle_, name); }

std::string runningExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
    if (buffer.size() >= (std::size_t{1} << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kavelsim
