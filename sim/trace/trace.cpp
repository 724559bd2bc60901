/*
 * Hands each recorded effect to the attached listeners and writes effects as text or JSON lines.
 * record stamps the fields with the current tick and source and calls the listeners in turn;
 * TraceWriter, itself a listener, has the trace format shown effects into its buffer and passes
 * that on to a stream. The line writers move a raw cursor without bounds checks, so a caller first
 * provides lineRoom bytes. A writer's run must end with finish, because destruction does not write
 * out what is still buffered.
 */
#include "sim/trace/trace.h"

#include <algorithm>
#include <cstring>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// The buffer goes out when it holds this much, or when the next line might not fit in what is left.
constexpr std::size_t kBufferFlushAt = std::size_t{1} << 16;
// Between effects fewer than 65536 bytes are in use, so a line needing up to 16384 more fits
// without an early flush.
constexpr std::size_t kBufferRoom = kBufferFlushAt + (std::size_t{1} << 14);

}  // namespace

// The order matters: the ids handed out here, 0 and 1, must equal kStartSource and kEndSource.
Trace::Trace() {
  addSource("start");
  addSource("end");
}

std::uint32_t Trace::addSource(std::string name) {
  // The pause effect has no text of its own, so this room is in effect for the name, escapes
  // included. The string is cut to what was written afterwards.
  std::string text(lineRoom(Effect{0, 0, PauseEffect{}}, name), '\0');
  char* at = text.data();
  TextArguments(at).text(name);
  text.resize(static_cast<std::size_t>(at - text.data()));
  // Both vectors grow together, so one id indexes the raw name, used for JSON, and the escaped
  // one, used for text.
  sourceTexts_.push_back(std::move(text));
  sources_.push_back(std::move(name));
  return static_cast<std::uint32_t>(sources_.size() - 1);
}

// Must not be called from within onEffect: record is then iterating over listeners_, and erasing
// would invalidate its iterators.
void Trace::detach(EffectListener& listener) {
  std::erase(listeners_, &listener);
  ++listenersVersion_;
}

bool Trace::anyHearsUnchangedWrites(std::string_view name) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const EffectListener* listener) { return listener->hearsUnchangedWrites(name); });
}

void Trace::record(const EffectFields& fields) {
  const Effect effect{tick_, source_, fields};
  for (EffectListener* listener : listeners_) listener->onEffect(effect, *this);
}

// Produces the same bytes as the general path of writeTextLine, but copies the part between tick
// and value from the variable's cached middle. There is one middle per variable, so two gauges
// writing the same variable in turn rebuild it at each change of source.
char* Trace::writeSetLine(char* at, const Effect& effect, const SetEffect& set) const {
  const auto id = static_cast<std::size_t>(set.variable);
  if (id >= setMiddles_.size()) setMiddles_.resize(id + 1);
  SetLineMiddle& middle = setMiddles_[id];
  // An equal address and size count as the same name without reading the bytes. From another
  // address, the name is compared with the tail of the cached text, just before the separator;
  // that stands for the name only if it was written unescaped, which is why a middle that is not
  // plain is rebuilt below.
  const bool sameName = middle.made && middle.nameSize == set.name.size() &&
                        (middle.nameData == set.name.data() ||
                         std::memcmp(middle.text.data() + middle.text.size() - SetEffect::kSeparator.size() - set.name.size(),
                                     set.name.data(), set.name.size()) == 0);
  if (!sameName || middle.source != effect.source || !middle.plain) {
    // As writeTextLine writes it: the source, the kind, the name and " = ".
    middle.text.assign(lineRoom(effect, sourceName(effect.source)), '\0');
    char* cursor = middle.text.data();
    TextArguments words(cursor);
    *cursor++ = '\t';
    words.word(sourceTexts_[effect.source]);
    *cursor++ = '\t';
    words.word(kindName(effect.kind()));
    *cursor++ = '\t';
    const char* nameStart = cursor;
    words.text(set.name);
    middle.plain = static_cast<std::size_t>(cursor - nameStart) == set.name.size();  // no byte escaped
    words.word(SetEffect::kSeparator);
    middle.text.resize(static_cast<std::size_t>(cursor - middle.text.data()));
    middle.source = effect.source;
    middle.made = true;
  }
  // Stored on a hit too, so that the next write from this address takes the pointer shortcut.
  middle.nameData = set.name.data();
  middle.nameSize = set.name.size();
  // The helper advances the same cursor: integer leaves it after the tick, the middle, which
  // begins with a tab, is copied there, and number carries on behind it.
  TextArguments line(at);
  line.integer(effect.tick);
  std::memcpy(at, middle.text.data(), middle.text.size());
  at += middle.text.size();
  line.number(set.value);
  *at++ = '\n';
  return at;
}

char* Trace::writeTextLine(char* at, const Effect& effect) const {
  // Only writes with a variable id can use the cache, as the id is its index; the default of -1
  // takes the general path.
  if (const auto* set = std::get_if<SetEffect>(&effect.fields); set != nullptr && set->variable >= 0)
    return writeSetLine(at, effect, *set);
  TextArguments line(at);
  line.integer(effect.tick);
  *at++ = '\t';
  line.word(sourceTexts_[effect.source]);
  *at++ = '\t';
  line.word(kindName(effect.kind()));
  *at++ = '\t';
  std::visit([&](const auto& fields) { fields.writeText(line); }, effect.fields);
  *at++ = '\n';
  return at;
}

char* Trace::writeJsonLine(char* at, const Effect& effect) const {
  // The counts passed to copy_n are the literals' lengths without the terminating zero, and must
  // change with the text.
  at = std::copy_n("{\"tick\":", 8, at);
  at = writeInteger(at, effect.tick);
  at = std::copy_n(",\"source\":", 10, at);
  at = writeJsonString(at, sourceName(effect.source));
  at = std::copy_n(",\"kind\":", 8, at);
  at = writeJsonString(at, kindName(effect.kind()));
  at = std::copy_n(",\"args\":{", 9, at);
  JsonFields fields(at);
  std::visit([&](const auto& kind) { kind.writeJson(fields); }, effect.fields);
  return std::copy_n("}}\n", 3, at);
}

namespace {

// Appends a line written by `write` (at a cursor with the effect's room) to `out`.
template <typename Write>
void appendLine(std::string& out, std::size_t room, Write write) {
  // The string is stretched by the full room, written into, then cut at the returned end. That end
  // is measured from the start of the string, so earlier contents are kept.
  const std::size_t at = out.size();
  out.resize(at + room);
  char* const end = write(out.data() + at);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

void Trace::appendTextLine(std::string& out, const Effect& effect) const {
  appendLine(out, lineRoom(effect, sourceName(effect.source)), [&](char* at) { return writeTextLine(at, effect); });
}

void Trace::appendJsonLine(std::string& out, const Effect& effect) const {
  appendLine(out, lineRoom(effect, sourceName(effect.source)), [&](char* at) { return writeJsonLine(at, effect); });
}

std::string Trace::textLine(const Effect& effect) const {
  std::string line;
  appendTextLine(line, effect);
  line.pop_back();
  return line;
}

void Trace::appendArguments(std::string& out, const Effect& effect) {
  appendLine(out, lineRoom(effect, {}), [&](char* at) {
    TextArguments arguments(at);
    std::visit([&](const auto& fields) { fields.writeText(arguments); }, effect.fields);
    return at;
  });
}

std::string Trace::arguments(const Effect& effect) {
  std::string text;
  appendArguments(text, effect);
  return text;
}

TraceWriter::TraceWriter(std::ostream& out, TraceFormat format, bool allWrites)
    : out_(out), format_(format), allWrites_(allWrites), buffer_(new char[kBufferRoom]) {}

void TraceWriter::onEffect(const Effect& effect, const Trace& trace) {
  if (failed_ || !shownInTrace(effect, allWrites_)) return;
  const std::size_t room = lineRoom(effect, trace.sourceName(effect.source));
  // With 60000 bytes used and a room of 30000, the sum exceeds 81920, so the buffer goes out first
  // and the line then starts at its beginning. Flushing before an oversized line is written
  // directly also keeps the lines in order.
  if (used_ + room > kBufferRoom) {
    flush();
    if (room > kBufferRoom) {  // a text of tens of kilobytes: its line goes by itself
      std::string line;
      if (format_ == TraceFormat::Text) {
        trace.appendTextLine(line, effect);
      } else {
        trace.appendJsonLine(line, effect);
      }
      write(line.data(), line.size());
      return;
    }
  }
  char* const at = buffer_.get() + used_;
  char* const end = format_ == TraceFormat::Text ? trace.writeTextLine(at, effect) : trace.writeJsonLine(at, effect);
  used_ = static_cast<std::size_t>(end - buffer_.get());
  if (used_ >= kBufferFlushAt) flush();
}

void TraceWriter::write(const char* bytes, std::size_t size) {
  // A failure is permanent: later writes are dropped, so the output has no gap followed by more
  // lines.
  if (failed_ || size == 0) return;
  out_.write(bytes, static_cast<std::streamsize>(size));
  failed_ = !out_;
}

void TraceWriter::flush() {
  write(buffer_.get(), used_);
  // Reset even when the write failed, so the buffer cannot fill past its end.
  used_ = 0;
}

bool TraceWriter::finish() {
  flush();
  if (!failed_) {
    // The stream may buffer as well, and an error can show only when it is flushed.
    out_.flush();
    failed_ = !out_;
  }
  return !failed_;
}

}  // namespace kavelsim
