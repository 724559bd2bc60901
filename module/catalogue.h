// The cockpit's vocabulary: every named variable and token id the module uses, who creates each name,
// which gauges test and write it, and the rows of the cockpit state file. Data only: the module's logic
// and kavelsim (which creates the names the panel's other gauges would) both include it.
#ifndef KAVEL_MODULE_CATALOGUE_H
#define KAVEL_MODULE_CATALOGUE_H

#include "module/state_file_rows.h"
#include "module/token_ids.h"
#include "module/variable_names.h"
#include "module/variable_uses.h"

#endif
