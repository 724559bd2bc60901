// The trace: one record per effect of the module, in the order they happened, and its two written
// forms (tab-separated text and JSON lines). Reads are not effects.
#ifndef KAVELSIM_TRACE_H
#define KAVELSIM_TRACE_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario.h"

namespace kavelsim {

enum class IpcEntry : std::uint8_t { Read, Write, Refused };

struct Effect {
  std::int64_t tick = 0;
  double value = 0.0;     // set: the value written
  std::uint32_t a = 0;    // set: variable id; key: id; wave: flags; pause; window; ipc: offset;
                          // click: x; image: icon index
  std::uint32_t b = 0;    // key: value; ipc read: size; click: y; image: image index
  std::uint32_t c = 0;    // click: area index, 0 for none
  std::uint32_t source = 0;
  std::uint32_t text = 0;  // index into the trace's texts (paths, commands, box texts, ipc bytes)
  EffectKind kind = EffectKind::Key;
  bool changed = false;                 // set: the write changed the stored value
  IpcEntry ipcEntry = IpcEntry::Read;   // ipc
};

enum class TraceFormat : std::uint8_t { Text, Jsonl };

class Trace {
 public:
  static constexpr std::uint32_t kStartSource = 0;
  static constexpr std::uint32_t kEndSource = 1;

  Trace();

  std::uint32_t addSource(std::string name);
  void setTick(std::int64_t tick) { tick_ = tick; }
  void setSource(std::uint32_t source) { source_ = source; }
  std::int64_t tick() const { return tick_; }
  std::uint32_t source() const { return source_; }

  void set(std::uint32_t variable, double value, bool changed);
  void key(std::uint32_t id, std::uint32_t value);
  void wave(std::string_view path, std::uint32_t flags);
  void command(std::string_view text);
  void box(std::string_view text);
  void pause(std::uint32_t milliseconds);
  void windowClose(std::uint32_t window);
  void ipcRead(std::uint32_t offset, std::uint32_t size);
  void ipcWrite(std::uint32_t offset, std::string_view bytes);
  void ipcRefused(std::string_view reason);
  void click(std::int32_t x, std::int32_t y, std::uint32_t area);
  void image(std::uint32_t icon, std::uint32_t image);

  // Variable names by id; the host adds each name as it creates the variable.
  void addVariableName(std::string name) { variableNames_.push_back(std::move(name)); }
  const std::string& variableName(std::uint32_t id) const { return variableNames_[id]; }

  const std::vector<Effect>& effects() const { return effects_; }
  std::string_view text(const Effect& effect) const { return texts_[effect.text]; }
  const std::string& sourceName(const Effect& effect) const { return sources_[effect.source]; }

  // A write that left the value as it was shows only with --all-writes.
  static bool shown(const Effect& effect, bool allWrites) {
    return allWrites || effect.kind != EffectKind::Set || effect.changed;
  }
  std::string arguments(const Effect& effect) const;
  std::string textLine(const Effect& effect) const;  // without the line feed
  std::string jsonLine(const Effect& effect) const;
  void write(std::ostream& out, TraceFormat format, bool allWrites) const;

 private:
  Effect& add(EffectKind kind);
  std::uint32_t addText(std::string_view text);

  std::vector<Effect> effects_;
  std::vector<std::string> texts_;
  std::vector<std::string> sources_;
  std::vector<std::string> variableNames_;
  std::int64_t tick_ = 0;
  std::uint32_t source_ = kStartSource;
};

const char* kindName(EffectKind kind);

}  // namespace kavelsim

#endif
