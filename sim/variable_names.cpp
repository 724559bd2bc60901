/*
 * Maps names to ids with an open-addressing hash table whose slots refer into names_. Lookup by
 * pointer first tries a small cache indexed by address, then hashes the string and probes the
 * table. Names are never removed, so a cached id stays valid and probing can stop at the first
 * empty slot.
 */
#include "sim/variable_names.h"

#include <cstring>

namespace kavelsim {
namespace {

// FNV-1a, 32 bits.
constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t kHashPrime = 16777619u;
// Must be a power of two, since the probes wrap with size - 1 as a mask.
constexpr std::size_t kFirstSlots = 256;

}  // namespace

VariableNames::VariableNames() : slots_(kFirstSlots), recent_(kRecentSlots) {}

std::uint32_t VariableNames::hashOf(std::string_view name) {
  std::uint32_t hash = kHashStart;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
  return hash;
}

bool VariableNames::spells(const char* name, const std::string& candidate) {
  const std::size_t size = candidate.size();
  for (std::size_t i = 0; i < size; ++i)
    if (name[i] != candidate[i] || name[i] == '\0') return false;  // a shorter name ends first
  return name[size] == '\0';
}

std::int32_t VariableNames::find(const char* name) const {
  // Dropping the two low bits spreads aligned addresses: 0x1004 gives 0x401, which the mask turns
  // into entry 1.
  Recent& recent = recent_[(reinterpret_cast<std::uintptr_t>(name) >> 2) & (kRecentSlots - 1)];
  if (recent.address == name && spells(name, names_[static_cast<std::size_t>(recent.id)])) return recent.id;
  const std::int32_t id = findByHash(name);
  // A miss is not remembered, so a name added later is found from the same address.
  if (id != kNone) recent = Recent{name, id};
  return id;
}

std::int32_t VariableNames::findByHash(const char* name) const {
  // Hashes and measures in one pass; the result must equal hashOf for the same bytes.
  std::uint32_t hash = kHashStart;
  const char* end = name;
  for (; *end != '\0'; ++end) hash = (hash ^ static_cast<unsigned char>(*end)) * kHashPrime;
  return find(std::string_view(name, static_cast<std::size_t>(end - name)), hash);
}

std::int32_t VariableNames::find(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Ends because at least half of the slots are empty.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.id == kNone) return kNone;
    if (slot.hash != hash) continue;
    const std::string& candidate = names_[static_cast<std::size_t>(slot.id)];
    if (candidate.size() == name.size() && std::memcmp(candidate.data(), name.data(), name.size()) == 0)
      return slot.id;
  }
}

std::int32_t VariableNames::add(std::string_view name) {
  const auto id = static_cast<std::int32_t>(names_.size());
  names_.emplace_back(name);
  // The new name is already counted: the 128th still fits 256 slots, the 129th doubles them. grow
  // places every name, this one included, so place is not called as well.
  if (names_.size() * 2 > slots_.size()) {
    grow();
  } else {
    place(hashOf(name), id);
  }
  return id;
}

void VariableNames::place(std::uint32_t hash, std::int32_t id) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].id != kNone) at = (at + 1) & mask;
  slots_[at] = Slot{hash, id};
}

void VariableNames::grow() {
  slots_.assign(slots_.size() * 2, Slot{});
  for (std::size_t id = 0; id < names_.size(); ++id) place(hashOf(names_[id]), static_cast<std::int32_t>(id));
}

}  // namespace kavelsim
