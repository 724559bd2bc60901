/*
 * Copies the catalogue's constant tables into plain records and answers questions about names and
 * tokens from them. Each list is built on its first call, held in a function-local static and
 * returned by reference, so it stays valid and unchanged afterwards. The lists of names and ids
 * are derived from the record lists and inherit their order; calling the accessor inside the
 * initialiser makes sure the source list exists first, whichever function is called first.
 */
#include "sim/interface/known_names.h"

#include <algorithm>
#include <utility>

#include "module/catalogue.h"
#include "sim/interface/gauges.h"

namespace kavelsim {
namespace {

// Keeps just the state file's bit and the bits that have a row in kGaugeRows; any other role bit
// is dropped. A gauge without a row there would therefore not show up as a user.
std::uint16_t usersOf(std::uint16_t roles) {
  std::uint16_t users = (roles & kavel::kStateFile) != 0 ? kStateFileUser : kNoUser;
  for (const GaugeRow& row : kGaugeRows)
    if ((roles & row.user) != 0) users = static_cast<std::uint16_t>(users | row.user);
  return users;
}

KnownVariable known(const kavel::NamedVariableInfo& info) {
  return KnownVariable{info.name, info.creator == kavel::Creator::Module, usersOf(info.testedBy), usersOf(info.writtenBy)};
}

}  // namespace

const std::vector<KnownVariable>& knownVariables() {
  static const std::vector<KnownVariable> variables = [] {
    std::vector<KnownVariable> list;
    // Created names go in before looked-up ones, and the name lists below rely on that order.
    for (const kavel::NamedVariableInfo& info : kavel::kCreatedVariables) list.push_back(known(info));
    for (const kavel::NamedVariableInfo& info : kavel::kLookedUpVariables) list.push_back(known(info));
    return list;
  }();
  return variables;
}

const std::vector<KnownToken>& knownTokens() {
  static const std::vector<KnownToken> tokens = [] {
    std::vector<KnownToken> list;
    for (const kavel::TokenInfo& info : kavel::kTokens) {
      // The catalogue may hold several rows for one token id. Their reader bits are merged into
      // one record, so a token read by two gauges in separate rows ends up with both bits.
      const auto same = std::find_if(list.begin(), list.end(), [&](const KnownToken& t) { return t.id == info.id; });
      if (same != list.end()) {
        same->readBy |= usersOf(info.readBy);
      } else {
        list.push_back(KnownToken{info.id, usersOf(info.readBy)});
      }
    }
    // Sorting comes after the merge; tokenIdsRead takes its ascending order from here.
    std::sort(list.begin(), list.end(), [](const KnownToken& a, const KnownToken& b) { return a.id < b.id; });
    return list;
  }();
  return tokens;
}

const std::vector<KnownStateRow>& knownStateRows() {
  static const std::vector<KnownStateRow> rows = [] {
    std::vector<KnownStateRow> list;
    for (const kavel::StateRow& row : kavel::kStateRows) {
      KnownStateRow known{row.section, row.key, row.defaultText, {},
                          row.loadEffect == kavel::StateRowLoadEffect::IntercomKeys};
      // Copies just the first variableCount entries, in the row's own order, which matters where
      // they are the digits of one number.
      for (std::uint8_t i = 0; i < row.variableCount; ++i) known.variables.emplace_back(row.variables[i]);
      list.push_back(std::move(known));
    }
    return list;
  }();
  return rows;
}

std::string stateFilePath() { return kavel::kStateFilePath; }
std::string stateFileTimeSection() { return kavel::kSectionSystem; }
std::string stateFileTimeKey() { return kavel::kKeyTime; }

const std::vector<std::string>& knownVariableNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const KnownVariable& variable : knownVariables()) list.push_back(variable.name);
    return list;
  }();
  return names;
}

const std::vector<std::string>& lookedUpNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const KnownVariable& variable : knownVariables())
      if (!variable.createdByModule) list.push_back(variable.name);
    return list;
  }();
  return names;
}

// An exact, case-sensitive comparison; an unknown or empty-handed search simply gives false.
bool isLookedUpName(const std::string& name) {
  const std::vector<std::string>& names = lookedUpNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool isKnownVariableName(const std::string& name) {
  const std::vector<std::string>& names = knownVariableNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

const std::vector<std::uint32_t>& tokenIdsRead() {
  static const std::vector<std::uint32_t> ids = [] {
    std::vector<std::uint32_t> list;
    for (const KnownToken& token : knownTokens()) list.push_back(token.id);
    return list;
  }();
  return ids;
}

}  // namespace kavelsim
