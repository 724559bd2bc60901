// A few objects in fixed storage, taken and given back under a lock: the open listings and the open
// text files, so that a click that lists the route folder and reads its files asks for no memory.
#ifndef KAVEL_PLATFORM_PORTABLE_SLOT_POOL_H
#define KAVEL_PLATFORM_PORTABLE_SLOT_POOL_H

#include <cstddef>
#include <mutex>

namespace kavel::portable {

template <typename Slot, std::size_t Capacity>
class SlotPool {
 public:
  // The first free slot, now taken; null when every slot is taken. The slot holds what its last
  // user left in it.
  Slot* take() {
    const std::lock_guard<std::mutex> lock(guard_);
    for (Entry& entry : entries_) {
      if (entry.taken) continue;
      entry.taken = true;
      return &entry.slot;
    }
    return nullptr;
  }

  // A slot that take() handed out is free again.
  void giveBack(const Slot* slot) {
    const std::lock_guard<std::mutex> lock(guard_);
    for (Entry& entry : entries_) {
      if (&entry.slot == slot) entry.taken = false;
    }
  }

  // Whether the slot is one of this pool's (taken or not).
  bool holds(const Slot* slot) const {
    for (const Entry& entry : entries_) {
      if (&entry.slot == slot) return true;
    }
    return false;
  }

  // Calls visit(slot) for each taken slot in order, under the lock, until it returns true.
  template <typename Visit>
  void visitTaken(Visit visit) {
    const std::lock_guard<std::mutex> lock(guard_);
    for (const Entry& entry : entries_) {
      if (entry.taken && visit(entry.slot)) return;
    }
  }

 private:
  struct Entry {
    Slot slot{};
    bool taken = false;
  };
  Entry entries_[Capacity];
  std::mutex guard_;
};

}  // namespace kavel::portable

#endif
