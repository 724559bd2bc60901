// The module's vocabulary as kavelsim needs it for its checks: the named variables it creates or looks
// up and the token ids it reads. The one file of kavelsim's checks that reads the catalogue's tables.
#ifndef KAVELSIM_KNOWN_NAMES_H
#define KAVELSIM_KNOWN_NAMES_H

#include <cstdint>
#include <string>
#include <vector>

namespace kavelsim {

// The gauge table of the module these names belong to; another module (a test probe) has its own.
inline constexpr const char* kModuleGaugeNames[] = {"AI9", "Sound", "Aircond", "Pan", "Crew", "Stewardess", "Tug", "Squawk"};

// Every name the module creates or looks up, created ones first, each in catalogue order.
const std::vector<std::string>& knownVariableNames();
// The names the module looks up and the panel's other gauges create.
const std::vector<std::string>& lookedUpNames();
bool isLookedUpName(const std::string& name);
bool isKnownVariableName(const std::string& name);

// The token ids some gauge of the module reads, ascending.
const std::vector<std::uint32_t>& tokenIdsRead();

}  // namespace kavelsim

#endif
