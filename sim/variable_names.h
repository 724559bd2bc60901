// The names of the host's named variables and their ids, found by a hash of the name: exact bytes
// (case counts), as the simulator matches them. Ids count up from 0 in the order names were added.
#ifndef KAVELSIM_VARIABLE_NAMES_H
#define KAVELSIM_VARIABLE_NAMES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavelsim {

class VariableNames {
 public:
  static constexpr std::int32_t kNone = -1;

  VariableNames();

  std::int32_t find(std::string_view name) const { return find(name, hashOf(name)); }
  // A name as the module hands it. A module passes the same few strings again and again: where this
  // address last gave a name's id and its bytes still spell that name, that id; else by the hash.
  std::int32_t find(const char* name) const;
  // The id of a name that is not there yet.
  std::int32_t add(std::string_view name);

  const std::string& name(std::int32_t id) const { return names_[static_cast<std::size_t>(id)]; }
  std::size_t size() const { return names_.size(); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t id = kNone;
  };
  static std::uint32_t hashOf(std::string_view name);
  std::int32_t find(std::string_view name, std::uint32_t hash) const;
  void place(std::uint32_t hash, std::int32_t id);
  void grow();

  struct Recent {
    const char* address = nullptr;
    std::int32_t id = kNone;
  };
  static constexpr std::size_t kRecentSlots = 256;
  std::int32_t findByHash(const char* name) const;
  static bool spells(const char* name, const std::string& candidate);

  std::vector<std::string> names_;
  std::vector<Slot> slots_;  // a power of two in size, never more than half full
  mutable std::vector<Recent> recent_;  // by address; only ever a hint, checked byte for byte
};

}  // namespace kavelsim

#endif
