#include "sim/trace/trace.h"

#include <algorithm>

#include "sim/scenario/numbers.h"

namespace kavelsim {

Trace::Trace() {
  sources_.push_back("start");
  sources_.push_back("end");
}

std::uint32_t Trace::addSource(std::string name) {
  sources_.push_back(std::move(name));
  return static_cast<std::uint32_t>(sources_.size() - 1);
}

void Trace::detach(EffectListener& listener) { std::erase(listeners_, &listener); }

void Trace::record(const EffectFields& fields) {
  const Effect effect{tick_, source_, fields};
  for (EffectListener* listener : listeners_) listener->onEffect(effect, *this);
}

void Trace::appendTextLine(std::string& out, const Effect& effect) const {
  TextArguments line(out);
  line.integer(effect.tick).word("\t").text(sourceName(effect.source)).word("\t").word(kindName(effect.kind()));
  line.word("\t");
  std::visit([&](const auto& fields) { fields.writeText(line); }, effect.fields);
  out.push_back('\n');
}

void Trace::appendJsonLine(std::string& out, const Effect& effect) const {
  out.append("{\"tick\":");
  appendInteger(out, effect.tick);
  out.append(",\"source\":");
  appendJsonString(out, sourceName(effect.source));
  out.append(",\"kind\":");
  appendJsonString(out, kindName(effect.kind()));
  out.append(",\"args\":{");
  JsonFields fields(out);
  std::visit([&](const auto& kind) { kind.writeJson(fields); }, effect.fields);
  out.append("}}\n");
}

std::string Trace::textLine(const Effect& effect) const {
  std::string line;
  appendTextLine(line, effect);
  line.pop_back();
  return line;
}

std::string Trace::arguments(const Effect& effect) {
  std::string text;
  TextArguments out(text);
  std::visit([&](const auto& fields) { fields.writeText(out); }, effect.fields);
  return text;
}

TraceWriter::TraceWriter(std::ostream& out, TraceFormat format, bool allWrites)
    : output_(out), format_(format), allWrites_(allWrites) {}

void TraceWriter::onEffect(const Effect& effect, const Trace& trace) {
  if (output_.failed() || !shownInTrace(effect, allWrites_)) return;
  if (format_ == TraceFormat::Text) {
    trace.appendTextLine(output_.buffer(), effect);
  } else {
    trace.appendJsonLine(output_.buffer(), effect);
  }
  output_.appended();
}

}  // namespace kavelsim
