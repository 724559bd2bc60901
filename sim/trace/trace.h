// The trace: every effect of the module, handed as it happens to the consumers attached to it (the
// trace writer, the expectations, and any other), and its two written forms (tab-separated text and
// JSON lines). Nothing is kept: a run of any length needs the same memory. Reads are not effects.
#ifndef KAVELSIM_TRACE_H
#define KAVELSIM_TRACE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario/effect.h"

namespace kavelsim {

class Trace;

// A consumer of each effect, attached to a trace. The effect and its texts are valid during the call.
class EffectListener {
 public:
  virtual ~EffectListener() = default;
  virtual void onEffect(const Effect& effect, const Trace& trace) = 0;
  // Whether this listener hears a module write of that variable that left its value as it was. Asked
  // once a variable while the listeners stay the same: a write that no listener hears is never made
  // into an effect (most of the module's writes, which set what is already there). By default, every one.
  virtual bool hearsUnchangedWrites(std::string_view) const { return true; }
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
  const std::string& sourceName(std::uint32_t source) const { return sources_[source]; }
  EffectContext context(const Effect& effect) const { return EffectContext{sourceName(effect.source)}; }

  // Each effect goes to every attached listener, in the order they were attached.
  void attach(EffectListener& listener) {
    listeners_.push_back(&listener);
    ++listenersVersion_;
  }
  void detach(EffectListener& listener);
  // Changes each time a listener is attached or detached: what was asked of the listeners before holds
  // while it stays.
  std::uint64_t listenersVersion() const { return listenersVersion_; }
  // Whether some listener hears the writes of that variable that change nothing (hearsUnchangedWrites).
  bool anyHearsUnchangedWrites(std::string_view name) const;

  // The effects, at the current tick and source.
  void record(const EffectFields& fields);
  void set(std::string_view name, double value, bool changed, std::int32_t variable = -1) {
    record(SetEffect{name, value, changed, variable});
  }
  void key(std::uint32_t id, std::uint32_t value) { record(KeyEffect{id, value}); }
  void wave(std::string_view path, std::uint32_t flags) { record(WaveEffect{path, flags}); }
  void command(std::string_view text) { record(CommandEffect{text}); }
  void box(std::string_view text) { record(BoxEffect{text}); }
  void pause(std::uint32_t milliseconds) { record(PauseEffect{milliseconds}); }
  void windowClose(std::uint32_t window) { record(WindowEffect{window}); }
  void ipcRead(std::uint32_t offset, std::uint32_t size) { record(IpcEffect{IpcEntry::Read, offset, size, {}, {}}); }
  void ipcWrite(std::uint32_t offset, std::string_view bytes) {
    record(IpcEffect{IpcEntry::Write, offset, static_cast<std::uint32_t>(bytes.size()), bytes, {}});
  }
  void ipcRefused(std::string_view reason) { record(IpcEffect{IpcEntry::Refused, 0, 0, {}, reason}); }
  void click(std::int32_t x, std::int32_t y, std::uint32_t area) { record(ClickEffect{x, y, area}); }
  void image(std::uint32_t icon, std::uint32_t image) { record(ImageEffect{icon, image}); }

  // The written forms of one effect, each line with its line feed: at `at`, which has the effect's
  // lineRoom, returning where the line ends; or appended to a string.
  char* writeTextLine(char* at, const Effect& effect) const;
  char* writeJsonLine(char* at, const Effect& effect) const;
  void appendTextLine(std::string& out, const Effect& effect) const;
  void appendJsonLine(std::string& out, const Effect& effect) const;
  std::string textLine(const Effect& effect) const;  // without the line feed, for reports
  // The text trace's last column.
  static std::string arguments(const Effect& effect);
  static void appendArguments(std::string& out, const Effect& effect);

 private:
  // Most lines of a long trace are a variable's writes: all of such a line but its tick and its value
  // ("\tCrew\tset\tbi kkp = ") is the same from one write of the variable to the next in one gauge, and
  // is kept, as the text trace writes it, by the variable's id.
  struct SetLineMiddle {
    std::uint32_t source = 0;
    const char* nameData = nullptr;  // the name it was made for
    std::size_t nameSize = 0;
    bool made = false;
    bool plain = false;  // the name needed no escape: it stands in the text as it is
    std::string text;
  };
  char* writeSetLine(char* at, const Effect& effect, const SetEffect& set) const;

  std::vector<std::string> sources_;
  std::vector<std::string> sourceTexts_;  // as the text trace writes them, escaped once
  mutable std::vector<SetLineMiddle> setMiddles_;  // by variable id
  std::vector<EffectListener*> listeners_;
  std::uint64_t listenersVersion_ = 1;
  std::int64_t tick_ = 0;
  std::uint32_t source_ = kStartSource;
};

// Writes each shown effect as it comes, formatted straight into its buffer, to `out`.
class TraceWriter final : public EffectListener {
 public:
  TraceWriter(std::ostream& out, TraceFormat format, bool allWrites);
  void onEffect(const Effect& effect, const Trace& trace) override;
  bool hearsUnchangedWrites(std::string_view) const override { return allWrites_; }
  // Writes what is buffered; false when any write failed (what followed it was not written).
  bool finish();

 private:
  void flush();
  void write(const char* bytes, std::size_t size);

  std::ostream& out_;
  TraceFormat format_;
  bool allWrites_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace kavelsim

#endif
