// The documents' tables of the effect kinds, made from the kinds' own records (sim/scenario/effect.h):
// docs/scenarios.md's table of what an expectation finds in the trace and its table of the text
// trace's kinds (each example line written as the trace writes it), and the README's table of the
// JSON lines' fields. A test holds the documents to them, so a new kind's lines come from its record.
#ifndef KAVELSIM_EFFECT_TABLES_H
#define KAVELSIM_EFFECT_TABLES_H

#include <string>

namespace kavelsim {

// Each a Markdown table, its heading and its rows, each line with its line feed.
std::string expectationTable();
std::string traceKindTable();
std::string jsonFieldsTable();

}  // namespace kavelsim

#endif
