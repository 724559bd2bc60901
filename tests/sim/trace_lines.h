// What the tests read of a trace: each effect's kind, its text line and its arguments, in order.
#ifndef KAVELSIM_TESTS_TRACE_LINES_H
#define KAVELSIM_TESTS_TRACE_LINES_H

#include <string>
#include <vector>

#include "sim/trace/trace.h"

namespace kavelsim::test {

class TraceLines final : public EffectListener {
 public:
  explicit TraceLines(Trace& trace) : trace_(trace) { trace_.attach(*this); }
  ~TraceLines() override { trace_.detach(*this); }
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;

  void onEffect(const Effect& effect, const Trace& trace) override {
    kinds.push_back(effect.kind());
    lines.push_back(trace.textLine(effect));
    arguments.push_back(Trace::arguments(effect));
  }

  std::vector<std::size_t> kinds;
  std::vector<std::string> lines;
  std::vector<std::string> arguments;

 private:
  Trace& trace_;
};

}  // namespace kavelsim::test

#endif
