// The names of the host's named variables and their ids, found by a hash of the name: exact bytes
// (case counts), as the simulator matches them. Ids count up from 0 in the order names were added.
#ifndef KAVELSIM_VARIABLE_NAMES_H
#define KAVELSIM_VARIABLE_NAMES_H

#include <cstddef>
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
  // address last gave a name's id, and its bytes cannot have changed since (they lie in a read-only
  // part of a loaded image) or still spell that name, that id; else by the hash of the name. The
  // first case, nearly every call of a tick, stays inline in the host's service: one slot of the
  // table of such addresses, one compare (an empty slot holds no address and the id kNone, so a
  // null name needs no test of its own).
  std::int32_t find(const char* name) const {
    const std::int32_t known = findKnown(knownTable(), name);
    return known != kNotKnown ? known : findUnknown(name);
  }

  // The fixed addresses, each in the one slot its address hashes to: a power of two in size, grown
  // (up to kMostKnown) until each has a slot of its own; one that still shares is found the longer way.
  // A host's service may hold the table (it moves only when a find that is not known grows it).
  struct Known {
    const char* address = nullptr;
    std::int32_t id = kNone;
  };
  struct KnownTable {
    const Known* slots = nullptr;
    unsigned shift = 0;  // 64 - log2 of the slots
  };
  static constexpr std::int32_t kNotKnown = -2;
  KnownTable knownTable() const { return {known_.data(), knownShift_}; }
  static std::size_t knownSlot(const char* name, unsigned shift) {
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15u;  // Fibonacci hashing of the address
    return static_cast<std::size_t>((static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name)) * kSpread) >>
                                    shift);
  }
  // The id of a known address (kNone for a null name where its slot is empty), else kNotKnown.
  static std::int32_t findKnown(KnownTable table, const char* name) {
    const Known& known = table.slots[knownSlot(name, table.shift)];
    return known.address == name ? known.id : kNotKnown;
  }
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
    bool fixed = false;  // the bytes at the address cannot change
  };
  static constexpr std::size_t kFirstKnownSlots = 1024;
  static constexpr std::size_t kMostKnown = std::size_t{1} << 16;
  std::size_t knownSlot(const char* name) const { return knownSlot(name, knownShift_); }
  std::int32_t findUnknown(const char* name) const;
  void know(const char* name, std::int32_t id) const;
  static constexpr std::size_t kFirstRecentSlots = 256;
  // Addresses remembered at most: a module that hands ever new buffers is looked up by the hash.
  static constexpr std::size_t kMostRecent = 4096;
  std::size_t recentSlot(const char* name) const {
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15u;  // Fibonacci hashing of the address
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name));
    const std::size_t mask = recent_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>((address * kSpread) >> 32) & mask;; at = (at + 1) & mask)
      if (recent_[at].address == name || recent_[at].address == nullptr) return at;
  }
  // find() past a fixed name it remembers, from the name's slot by address.
  std::int32_t findPast(const char* name, std::size_t at) const;
  void growRecent() const;
  std::int32_t findByHash(const char* name) const;
  static bool spells(const char* name, const std::string& candidate);

  std::vector<std::string> names_;
  std::vector<Slot> slots_;  // a power of two in size, never more than half full
  // By address, open addressing; a power of two in size, never more than half full.
  mutable std::vector<Recent> recent_;
  mutable std::size_t recentCount_ = 0;
  mutable std::vector<Known> known_;
  mutable unsigned knownShift_ = 0;
};

}  // namespace kavelsim

#endif
