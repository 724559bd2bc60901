/*
 * Maps variable names to ids through three tables, from quick to thorough. known_ answers by
 * address alone for text that cannot change, recent_ by address plus a check of the bytes, and
 * slots_ by a hash of the name. A lookup falls through in that order, and what slots_ finds is
 * written back to the address tables, which is why those are mutable. Ids are indices into names_,
 * so they stay valid when a table grows.
 */
#include "sim/host/variable_names.h"

#include <bit>
#include <cstring>

#include "sim/os/system.h"

namespace kavelsim {
namespace {

// FNV-1a, 32 bits.
constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t kHashPrime = 16777619u;
constexpr std::size_t kFirstSlots = 256;

}  // namespace

VariableNames::VariableNames() : slots_(kFirstSlots), recent_(kFirstRecentSlots), known_(kFirstKnownSlots) {
  // 1024 slots are 2^10, so the shift is 54 and the top 10 bits of the product choose the slot.
  knownShift_ = 64 - static_cast<unsigned>(std::countr_zero(kFirstKnownSlots));
}

std::int32_t VariableNames::findUnknown(const char* name) const {
  if (name == nullptr) return kNone;
  const std::size_t at = recentSlot(name);
  const Recent& recent = recent_[at];
  if (recent.address == name && recent.fixed) return recent.id;
  return findPast(name, at);
}

// Expects the name to be in recent_ already unless it is placed here at once, since growing
// rebuilds known_ from recent_.
void VariableNames::know(const char* name, std::int32_t id) const {
  for (;;) {
    Known& slot = known_[knownSlot(name)];
    if (slot.address == nullptr) {
      slot = Known{name, id};
      return;
    }
    if (known_.size() >= kMostKnown) return;  // shares its slot: found through recent_
    // Twice the slots, and every fixed address placed again.
    known_.assign(known_.size() * 2, Known{});
    --knownShift_;
    for (const Recent& entry : recent_) {
      // The new name is left out here; the next round of the loop places it. Placed now, it would
      // find its own slot taken and double the table again.
      if (entry.address == nullptr || !entry.fixed || entry.address == name) continue;
      Known& again = known_[knownSlot(entry.address)];
      if (again.address == nullptr) again = Known{entry.address, entry.id};
    }
  }
}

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

// `at` must come from recentSlot(name), so the entry there is either this address or empty.
std::int32_t VariableNames::findPast(const char* name, std::size_t at) const {
  Recent& recent = recent_[at];
  if (recent.address == name && spells(name, names_[static_cast<std::size_t>(recent.id)])) return recent.id;
  const std::int32_t id = findByHash(name);
  // A miss is not remembered, so a name added later is found on its next lookup.
  if (id == kNone) return id;
  if (recent.address == name) {
    recent.id = id;  // the same buffer, spelling another name now
  } else if (recentCount_ < kMostRecent) {
    recent = Recent{name, id, inReadOnlyImage(name)};
    if (recent.fixed) know(name, id);
    // Growing replaces the table `recent` refers to, so the reference is not used after this. With
    // 256 slots the 129th address brings 512.
    if (++recentCount_ * 2 > recent_.size()) growRecent();
  }
  return id;
}

void VariableNames::growRecent() const {
  std::vector<Recent> old(recent_.size() * 2);
  // Swapped first, because recentSlot() probes recent_ with the mask of its current size.
  old.swap(recent_);
  for (const Recent& entry : old)
    if (entry.address != nullptr) recent_[recentSlot(entry.address)] = entry;
}

// Hashes and measures in one pass; the hash must equal hashOf() of the same bytes, or find()
// misses.
std::int32_t VariableNames::findByHash(const char* name) const {
  std::uint32_t hash = kHashStart;
  const char* end = name;
  for (; *end != '\0'; ++end) hash = (hash ^ static_cast<unsigned char>(*end)) * kHashPrime;
  return find(std::string_view(name, static_cast<std::size_t>(end - name)), hash);
}

std::int32_t VariableNames::find(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Linear probing ends because at least half the slots are empty.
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
  if (names_.size() * 2 > slots_.size()) {
    // grow() places every name, the new one included, so place() is not called as well.
    grow();
  } else {
    place(hashOf(name), id);
  }
  return id;
}

// Does not look for duplicates; the caller has made sure there is an empty slot.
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
