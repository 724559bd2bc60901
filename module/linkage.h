// The two records the module exports, the only symbols a host sees.
#ifndef KAVEL_MODULE_LINKAGE_H
#define KAVEL_MODULE_LINKAGE_H

#include "module/gauge_abi.h"

#if defined(_WIN32)
#define KAVEL_EXPORT  // exported undecorated through the module's .def file
#else
#define KAVEL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
KAVEL_EXPORT extern GaugeModule Linkage;
KAVEL_EXPORT extern ImportTableRecord ImportTable;
}

#endif
