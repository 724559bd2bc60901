// The one table of the host's hooks. Until a host installs its own, every member is null and each call
// does its default.
#include "platform/portable/os.h"

namespace kavel::portable {
namespace {

HostHooks installed;

}  // namespace

const HostHooks& hostHooks() { return installed; }

void installHostHooks(const HostHooks& hooks) { installed = hooks; }

void removeHostHooks() { installed = HostHooks{}; }

}  // namespace kavel::portable
