/*
 * Finds the import address table slots through which a loaded module calls a named function, and
 * either points them elsewhere or reports what they hold. Both public functions share one walk of
 * the module's PE headers, made in memory from its base address. A caller that wants the earlier
 * targets has to run importTargets before redirectImport, which overwrites them.
 */
#include "sim/host/import_redirect.h"

#include <cstdint>
#include <cstring>

namespace kavel::sim::win32 {
namespace {

template <typename T>
const T* at(const unsigned char* base, DWORD rva) {
  return reinterpret_cast<const T*>(base + rva);
}

// Makes the slot writable just for the store, then puts the old protection back. If the first
// VirtualProtect fails, the slot is left untouched and false comes back.
bool replaceSlot(IMAGE_THUNK_DATA* slot, const void* replacement) {
  DWORD previous = 0;
  if (VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous) == FALSE) return false;
  slot->u1.Function = static_cast<decltype(slot->u1.Function)>(reinterpret_cast<std::uintptr_t>(replacement));
  // VirtualProtect fails without a place for the old protection, so this one is needed though
  // nobody reads it.
  DWORD ignored = 0;
  VirtualProtect(slot, sizeof *slot, previous, &ignored);
  FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
  return true;
}

// Calls visit(slot) for every address-table slot of `module` bound to `function` by name.
template <typename Visit>
void forEachSlot(HMODULE module, const char* function, Visit visit) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = at<IMAGE_DOS_HEADER>(base, 0);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  const auto* nt = at<IMAGE_NT_HEADERS>(base, static_cast<DWORD>(dos->e_lfanew));
  if (nt->Signature != IMAGE_NT_SIGNATURE) return;
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;

  for (const auto* descriptor = at<IMAGE_IMPORT_DESCRIPTOR>(base, imports.VirtualAddress); descriptor->Name != 0;
       ++descriptor) {
    // The lookup table keeps the names; the address table beside it holds what the loader bound.
    const DWORD lookupRva = descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk
                                                                 : descriptor->FirstThunk;
    const auto* lookup = at<IMAGE_THUNK_DATA>(base, lookupRva);
    auto* slot = const_cast<IMAGE_THUNK_DATA*>(at<IMAGE_THUNK_DATA>(base, descriptor->FirstThunk));
    // Both tables run in parallel, so the two pointers must advance together: the name at entry n
    // belongs to the slot at entry n.
    for (; lookup->u1.AddressOfData != 0; ++lookup, ++slot) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) continue;
      const auto* byName = at<IMAGE_IMPORT_BY_NAME>(base, static_cast<DWORD>(lookup->u1.AddressOfData));
      // The match is case-sensitive and ignores which DLL the descriptor names, so same-named
      // imports from two DLLs are both visited.
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) visit(slot);
    }
  }
}

}  // namespace

// Returns how many slots were changed, 0 when the name is not imported or no slot could be made
// writable.
int redirectImport(HMODULE module, const char* function, const void* replacement) {
  int replaced = 0;
  forEachSlot(module, function, [&](IMAGE_THUNK_DATA* slot) {
    if (replaceSlot(slot, replacement)) ++replaced;
  });
  return replaced;
}

int importTargets(HMODULE module, const char* function, const void** targets, int capacity) {
  int count = 0;
  forEachSlot(module, function, [&](IMAGE_THUNK_DATA* slot) {
    // Counting goes on past the capacity: three matches with room for two fill two entries and
    // return 3, so a caller must bound its reads by the capacity.
    if (count < capacity) targets[count] = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(slot->u1.Function));
    ++count;
  });
  return count;
}

}  // namespace kavel::sim::win32
