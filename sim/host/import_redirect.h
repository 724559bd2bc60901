// Import-address-table redirection: points a loaded module's imports of one function at a function of
// kavelsim's, so the unmodified DLL's calls reach the recorder instead of the system.
#ifndef KAVEL_SIM_WIN32_IMPORT_REDIRECT_H
#define KAVEL_SIM_WIN32_IMPORT_REDIRECT_H

#include "platform/win32/os.h"

namespace kavel::sim::win32 {

// Replaces every import-address-table slot of `module` that was bound to `function` (imported by name
// from any DLL). Returns the number of slots replaced: 0 when the module does not import it, which is
// harmless, since it then never calls it.
int redirectImport(HMODULE module, const char* function, const void* replacement);

// Where each of `module`'s import-address-table slots bound to `function` points now (up to
// `capacity` of them); returns how many slots there are.
int importTargets(HMODULE module, const char* function, const void** targets, int capacity);

}  // namespace kavel::sim::win32

#endif
