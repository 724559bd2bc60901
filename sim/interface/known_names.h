// The module's vocabulary as kavelsim needs it: the named variables it creates or looks up, who uses
// each, the token ids it reads and the rows of the cockpit state file, as kavelsim's own plain records.
// The one file of kavelsim that reads the catalogue's tables.
#ifndef KAVELSIM_KNOWN_NAMES_H
#define KAVELSIM_KNOWN_NAMES_H

#include <cstdint>
#include <string>
#include <vector>

#include "module/catalogue.h"

namespace kavelsim {


// Which parts of the module use a name or a token. Bits: the cockpit state file's, and each gauge's
// as its row gives it (sim/interface/gauges.h), the catalogue's own.
enum Users : std::uint16_t {
  kNoUser = 0,
  kStateFileUser = kavel::kStateFile,  // the cockpit state file's load and save
};

struct KnownVariable {
  std::string name;
  bool createdByModule = false;  // else the panel's other gauges must create it
  std::uint16_t testedBy = kNoUser;
  std::uint16_t writtenBy = kNoUser;
};

struct KnownToken {
  std::uint32_t id = 0;
  std::uint16_t readBy = kNoUser;
};

struct KnownStateRow {
  std::string section;
  std::string key;  // as the module writes it
  std::string defaultText;
  std::vector<std::string> variables;  // one, or the digits of one number, leading digit first
  bool sendsIntercomKeys = false;      // loading it also sends the intercom key events
};

// Created names first, then the looked-up ones, each in catalogue order.
const std::vector<KnownVariable>& knownVariables();
// Ascending; each id once.
const std::vector<KnownToken>& knownTokens();
// In the order the module writes them.
const std::vector<KnownStateRow>& knownStateRows();
std::string stateFilePath();
std::string stateFileTimeSection();
std::string stateFileTimeKey();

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
