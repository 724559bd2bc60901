/*
 * Builds Markdown tables from the static records of the effect kinds. Each table starts with a
 * fixed heading, then a compile-time walk over the variant's alternatives adds a row per kind, or
 * per expectation where a kind has them. Example lines are written by a real Trace, so they follow
 * its text format.
 */
#include "sim/trace/effect_tables.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "sim/scenario/effect.h"
#include "sim/trace/trace.h"

namespace kavelsim {
namespace {

// The null pointer only carries the kind's type to the callback, which must not dereference it.
// The comma fold makes the calls in the order of the variant's alternatives.
template <typename F, std::size_t... I>
void forEachKind(F&& f, std::index_sequence<I...>) {
  (f(static_cast<std::variant_alternative_t<I, EffectFields>*>(nullptr)), ...);
}
template <typename F>
void forEachKind(F&& f) {
  forEachKind(f, std::make_index_sequence<kEffectKinds>());
}

// The example as the text trace writes it.
template <typename Kind>
std::string exampleLine() {
  const ExampleLine<Kind> example = Kind::example();
  Trace trace;
  // A new Trace already holds its start and end sources as 0 and 1, so this one becomes 2.
  const std::uint32_t source = trace.addSource(std::string(example.source));
  return trace.textLine(Effect{example.tick, source, example.fields});
}

std::string code(std::string_view text) {
  std::string out = "`";
  out.append(text);
  out += '`';
  return out;
}

// A row of a Markdown table, with its line feed.
void addRow(std::string& table, std::initializer_list<std::string_view> cells) {
  for (const std::string_view cell : cells) {
    table += "| ";
    table.append(cell);
    table += ' ';
  }
  table += "|\n";
}

}  // namespace

std::string expectationTable() {
  std::string table = "| expectation | holds when the trace has |\n|---|---|\n";
  forEachKind([&]<typename Kind>(Kind*) {
    if constexpr (Expectable<Kind>) {
      for (const ExpectationWords& words : Kind::kExpectations) {
        std::string expectation = "expect ";
        expectation.append(words.words);
        // The temporary string from code lives until addRow returns, so the views in the list stay
        // valid.
        addRow(table, {code(expectation), words.meaning});
      }
    }
  });
  return table;
}

std::string traceKindTable() {
  std::string table = "| kind | arguments | example |\n|---|---|---|\n";
  forEachKind([&]<typename Kind>(Kind*) { addRow(table, {code(Kind::kName), Kind::kArguments, code(exampleLine<Kind>())}); });
  return table;
}

std::string jsonFieldsTable() {
  std::string table = "| kind | fields of `args` |\n|---|---|\n";
  forEachKind([&]<typename Kind>(Kind*) { addRow(table, {code(Kind::kName), Kind::kJsonFields}); });
  return table;
}

}  // namespace kavelsim
