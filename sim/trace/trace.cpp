#include "sim/trace/trace.h"

#include <algorithm>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// The buffer goes out when it holds this much; a line is far shorter than the room left.
constexpr std::size_t kBufferFlushAt = std::size_t{1} << 16;
constexpr std::size_t kBufferRoom = kBufferFlushAt + (std::size_t{1} << 12);

}  // namespace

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
    : out_(out), format_(format), allWrites_(allWrites) {
  buffer_.reserve(kBufferRoom);
}

void TraceWriter::onEffect(const Effect& effect, const Trace& trace) {
  if (failed_ || !shownInTrace(effect, allWrites_)) return;
  if (format_ == TraceFormat::Text) {
    trace.appendTextLine(buffer_, effect);
  } else {
    trace.appendJsonLine(buffer_, effect);
  }
  if (buffer_.size() >= kBufferFlushAt) flush();
}

void TraceWriter::flush() {
  if (!failed_ && !buffer_.empty()) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    failed_ = !out_;
  }
  buffer_.clear();
}

bool TraceWriter::finish() {
  flush();
  if (!failed_) {
    out_.flush();
    failed_ = !out_;
  }
  return !failed_;
}

}  // namespace kavelsim
