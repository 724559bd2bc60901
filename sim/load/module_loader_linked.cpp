// The panel page's loader: the module is linked into the same WebAssembly program, so "loading" it
// finds its two exported records by name, as dlsym and GetProcAddress find them in a module file. The
// module's state lives as long as the program: it loads once, and the page starts a fresh instance of
// the program for every run, as kavelsim loads a fresh module.
#include <cstring>

#include "module/gauge_abi.h"
#include "sim/load/module_loader.h"

extern "C" {
extern GaugeModule Linkage;
extern ImportTableRecord ImportTable;
}

namespace kavelsim {
namespace {

bool loadedBefore = false;
// Any handle but null: the linked module has no handle of its own.
int linkedModule = 0;

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& path, std::string& error) {
  if (loadedBefore) {
    error = "the module linked into this page runs once in each of its instances; the page starts a fresh one for every run";
    return nullptr;
  }
  loadedBefore = true;
  return std::unique_ptr<LoadedModule>(new LoadedModule(&linkedModule, path));
}

LoadedModule::~LoadedModule() = default;

bool LoadedModule::loadsAfresh() { return false; }

void* LoadedModule::dataSymbol(const char* name) const {
  if (std::strcmp(name, "Linkage") == 0) return &Linkage;
  if (std::strcmp(name, "ImportTable") == 0) return &ImportTable;
  return nullptr;
}

// The module stands beside the program, as Kavelsys.gau stands beside kavelsim.
std::string runningExecutablePath() { return "/kavelsim"; }

}  // namespace kavelsim
