/*
 * Turns the catalogue's constant tables into lists of names and ids, each built on the first call
 * and kept until the program ends, so the returned references stay valid.
 */
#include "sim/known_names.h"

#include <algorithm>

#include "module/catalogue.h"

namespace kavelsim {

const std::vector<std::string>& lookedUpNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const kavel::NamedVariableInfo& info : kavel::kLookedUpVariables) list.emplace_back(info.name);
    return list;
  }();
  return names;
}

const std::vector<std::string>& knownVariableNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const kavel::NamedVariableInfo& info : kavel::kCreatedVariables) list.emplace_back(info.name);
    // Nothing removes duplicates here: a name in both tables would stand in the list twice.
    const std::vector<std::string>& lookedUp = lookedUpNames();
    list.insert(list.end(), lookedUp.begin(), lookedUp.end());
    return list;
  }();
  return names;
}

// An exact, case-sensitive match by linear search.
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
    for (const kavel::TokenInfo& info : kavel::kTokens) list.push_back(info.id);
    // std::unique drops only neighbouring equals, so the sort must come first: 7, 3, 7 becomes 3,
    // 7, 7 and then 3, 7.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
  }();
  return ids;
}

}  // namespace kavelsim
