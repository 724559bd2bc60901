// Loading a gauge module the way a host does: open the file, find its data exports, unload it.
// module_loader_posix.cpp does it with dlopen; the Windows build has its own implementation.
#ifndef KAVELSIM_MODULE_LOADER_H
#define KAVELSIM_MODULE_LOADER_H

#include <memory>
#include <string>

namespace kavelsim {

class LoadedModule {
 public:
  // Null, with the reason in `error`, when the file cannot be loaded.
  static std::unique_ptr<LoadedModule> load(const std::string& path, std::string& error);
  // Whether a module loaded again, once the one before is unloaded, starts with its state fresh
  // (a module file does; the module linked into the panel page's program loads once).
  static bool loadsAfresh();
  ~LoadedModule();  // unloads
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // The address of an exported data symbol, or null.
  void* dataSymbol(const char* name) const;
  const std::string& path() const { return path_; }
  // The operating system's handle of the loaded module (for the host platform's instrumentation).
  void* nativeHandle() const { return handle_; }

 private:
  LoadedModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

// The full path of the running kavelsim program, or empty when the system does not say.
std::string runningExecutablePath();

}  // namespace kavelsim

#endif
