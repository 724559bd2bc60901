// A module that exports its descriptor but no ImportTable: kavelsim must refuse it, naming the
// missing export.
#include "module/gauge_abi.h"

namespace {
GaugeHeader* const noGauges[] = {nullptr};
}

extern "C" {
__attribute__((visibility("default"))) GaugeModule Linkage = {KAVEL_MODULE_ID, nullptr, nullptr, 0, 0,
                                                              KAVEL_LINK_VERSION, noGauges};
}
