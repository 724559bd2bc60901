/*
 * Keeps effects as a flat list in the order of the calls and renders it as tab-separated text or
 * JSON lines. An effect holds no strings: they go to side tables, and the formatting methods
 * resolve its indexes again. The current tick and source are stamped on each new effect, so the
 * caller sets both before it records. Writing filters the list and formats one line per effect
 * without changing the trace, so it can be repeated in either form.
 */
#include "sim/trace.h"

#include <string>

#include "sim/numbers.h"

namespace kavelsim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A text field of the text trace stays on its line and in its column: control characters
// (tab, line feed, ...) are written as \xHH.
std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Plain char may be signed: byte 0xE9 would then be -23 and pass the test for less than 0x20.
    // As unsigned char it is 233 and is copied as it is.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace

const char* kindName(EffectKind kind) {
  switch (kind) {
    case EffectKind::Set: return "set";
    case EffectKind::Key: return "key";
    case EffectKind::Wave: return "wave";
    case EffectKind::Command: return "command";
    case EffectKind::Box: return "box";
    case EffectKind::Pause: return "pause";
    case EffectKind::Window: return "window";
    case EffectKind::Ipc: return "ipc";
    case EffectKind::Click: return "click";
    case EffectKind::Image: return "image";
  }
  return "?";
}

Trace::Trace() {
  // These two must come first and in this order, because kStartSource is 0 and kEndSource is 1;
  // the first source added later gets index 2.
  sources_.push_back("start");
  sources_.push_back("end");
  texts_.emplace_back();  // text 0: none
}

std::uint32_t Trace::addSource(std::string name) {
  sources_.push_back(std::move(name));
  return static_cast<std::uint32_t>(sources_.size() - 1);
}

// The reference points into the vector and is good only until the next add, which may move the
// elements, so the recording methods fill it at once.
Effect& Trace::add(EffectKind kind) {
  Effect& effect = effects_.emplace_back();
  effect.tick = tick_;
  effect.source = source_;
  effect.kind = kind;
  return effect;
}

std::uint32_t Trace::addText(std::string_view text) {
  texts_.emplace_back(text);
  return static_cast<std::uint32_t>(texts_.size() - 1);
}

// An unchanged write is recorded too; whether it shows is decided when the trace is written. The
// variable's name must be there before the effect is formatted, since the id is used directly as
// an index.
void Trace::set(std::uint32_t variable, double value, bool changed) {
  Effect& effect = add(EffectKind::Set);
  effect.a = variable;
  effect.value = value;
  effect.changed = changed;
}

void Trace::key(std::uint32_t id, std::uint32_t value) {
  Effect& effect = add(EffectKind::Key);
  effect.a = id;
  effect.b = value;
}

void Trace::wave(std::string_view path, std::uint32_t flags) {
  // The text goes first: if storing it throws, no effect is left behind without its text.
  const std::uint32_t text = addText(path);
  Effect& effect = add(EffectKind::Wave);
  effect.text = text;
  effect.a = flags;
}

void Trace::command(std::string_view text) {
  const std::uint32_t index = addText(text);
  add(EffectKind::Command).text = index;
}

void Trace::box(std::string_view text) {
  const std::uint32_t index = addText(text);
  add(EffectKind::Box).text = index;
}

void Trace::pause(std::uint32_t milliseconds) { add(EffectKind::Pause).a = milliseconds; }

void Trace::windowClose(std::uint32_t window) { add(EffectKind::Window).a = window; }

void Trace::ipcRead(std::uint32_t offset, std::uint32_t size) {
  Effect& effect = add(EffectKind::Ipc);
  effect.ipcEntry = IpcEntry::Read;
  effect.a = offset;
  effect.b = size;
}

void Trace::ipcWrite(std::uint32_t offset, std::string_view bytes) {
  const std::uint32_t text = addText(bytes);
  Effect& effect = add(EffectKind::Ipc);
  effect.ipcEntry = IpcEntry::Write;
  effect.a = offset;
  effect.b = static_cast<std::uint32_t>(bytes.size());
  effect.text = text;
}

void Trace::ipcRefused(std::string_view reason) {
  const std::uint32_t text = addText(reason);
  Effect& effect = add(EffectKind::Ipc);
  effect.ipcEntry = IpcEntry::Refused;
  effect.text = text;
}

void Trace::click(std::int32_t x, std::int32_t y, std::uint32_t area) {
  Effect& effect = add(EffectKind::Click);
  // A negative coordinate wraps in the unsigned field, -5 to 4294967291, and arguments() casts it
  // back to -5.
  effect.a = static_cast<std::uint32_t>(x);
  effect.b = static_cast<std::uint32_t>(y);
  effect.c = area;
}

void Trace::image(std::uint32_t icon, std::uint32_t image) {
  Effect& effect = add(EffectKind::Image);
  effect.a = icon;
  effect.b = image;
}

// The result is unescaped; textLine and jsonLine each apply their own escaping to the whole of it,
// so escaping here would do it twice.
std::string Trace::arguments(const Effect& effect) const {
  switch (effect.kind) {
    case EffectKind::Set:
      return variableName(effect.a) + " = " + formatNumber(effect.value);
    case EffectKind::Key:
      return std::to_string(effect.a) + " " + std::to_string(effect.b);
    case EffectKind::Wave:
      return std::string(text(effect)) + " " + std::to_string(effect.a);
    case EffectKind::Command:
    case EffectKind::Box:
      return std::string(text(effect));
    case EffectKind::Pause:
      return std::to_string(effect.a);
    case EffectKind::Window:
      return "close " + std::to_string(effect.a);
    case EffectKind::Ipc:
      switch (effect.ipcEntry) {
        case IpcEntry::Read: return "read " + formatOffset(effect.a) + " " + std::to_string(effect.b);
        case IpcEntry::Write: {
          std::string line = "write " + formatOffset(effect.a);
          // An empty write ends after its offset, without a trailing space.
          if (effect.b != 0) {
            line.push_back(' ');
            line.append(formatHexBytes(text(effect)));
          }
          return line;
        }
        case IpcEntry::Refused: return "refused " + std::string(text(effect));
      }
      return "";
    case EffectKind::Click:
      return std::to_string(static_cast<std::int32_t>(effect.a)) + " " +
             std::to_string(static_cast<std::int32_t>(effect.b)) + " " +
             (effect.c == 0 ? std::string("none") : std::to_string(effect.c));
    case EffectKind::Image:
      return std::to_string(effect.a) + " " + std::to_string(effect.b);
  }
  return "";
}

std::string Trace::textLine(const Effect& effect) const {
  // The separating tabs are added after escaping, so a tab inside a path comes out as \x09 and the
  // line keeps its four columns.
  return std::to_string(effect.tick) + "\t" + escapeText(sourceName(effect)) + "\t" + kindName(effect.kind) + "\t" +
         escapeText(arguments(effect));
}

std::string Trace::jsonLine(const Effect& effect) const {
  return "{\"tick\":" + std::to_string(effect.tick) + ",\"source\":" + jsonString(sourceName(effect)) +
         ",\"kind\":" + jsonString(kindName(effect.kind)) + ",\"args\":" + jsonString(arguments(effect)) + "}";
}

void Trace::write(std::ostream& out, TraceFormat format, bool allWrites) const {
  for (const Effect& effect : effects_) {
    if (!shown(effect, allWrites)) continue;
    out << (format == TraceFormat::Text ? textLine(effect) : jsonLine(effect)) << '\n';
  }
}

}  // namespace kavelsim
