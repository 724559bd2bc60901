// The module's descriptor as a host reads it: the two exports, the gauge table up to its null entry,
// and a listing of every gauge's header, elements and mouse areas.
#ifndef KAVELSIM_GAUGE_TABLE_H
#define KAVELSIM_GAUGE_TABLE_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "module/gauge_abi.h"

namespace kavelsim {

class LoadedModule;

struct GaugeEntry {
  std::string name;  // copied: the module's strings go away when it is unloaded
  GaugeHeader* header = nullptr;
};

struct ModuleTable {
  GaugeModule* linkage = nullptr;
  ImportEntry* panelServicesEntry = nullptr;  // ImportTable's entry 0xF
  std::vector<GaugeEntry> gauges;

  const GaugeEntry* gauge(const std::string& name) const;
};

// The longest gauge table the host reads: a table without its null entry stops here.
inline constexpr int kMostGauges = 4096;

// Fails, with a message naming what is missing, when an export or entry 0xF is absent.
std::optional<ModuleTable> readModuleTable(const LoadedModule& module, std::string& error);

// One block per gauge in table order, its first line `gauge NAME`.
void printGaugeTable(std::ostream& out, const ModuleTable& table);

}  // namespace kavelsim

#endif
