// A scenario as kavelsim runs it: the set-up, the timed actions, the length of the run and the
// expectations checked afterwards.
#ifndef KAVELSIM_SCENARIO_H
#define KAVELSIM_SCENARIO_H

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sim/scenario/clock.h"
#include "sim/scenario/effect.h"
#include "sim/scenario/ground_setup.h"

namespace kavelsim {

// The longest run a scenario may ask for; ticks are counted in 64 bits but handed to the module's
// callbacks in 32.
inline constexpr std::int64_t kMaxRunTicks = std::numeric_limits<std::int32_t>::max();

// Inclusive.
struct TickRange {
  std::int64_t first = 0;
  std::int64_t last = std::numeric_limits<std::int64_t>::max();
  bool contains(std::int64_t tick) const { return tick >= first && tick <= last; }
};

enum class IpcWidth : std::uint8_t { Byte, Word, Double };

struct IpcPreset {
  int line = 0;
  IpcWidth width = IpcWidth::Byte;
  std::uint32_t offset = 0;
  double value = 0.0;  // checked to fit the width when parsed
};

struct FileSetup {
  int line = 0;
  std::string path;
  bool folder = false;
  std::string content;
};

struct Action {
  enum class Kind : std::uint8_t { Token, Var, RampToken, RampVar, Click, Window, Ipc, Position };
  Kind kind = Kind::Token;
  int line = 0;
  TickRange ticks;
  std::uint32_t id = 0;  // token or window id
  std::string name;      // variable name, or the clicked gauge
  double value = 0.0;    // the value, or where a ramp starts
  double to = 0.0;       // where a ramp ends
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool show = false;
  IpcPreset preset;
  GroundPlace place;  // position
};

struct OrderItem {
  int line = 0;
  std::string source;
  EffectPattern pattern;
};

enum class FileCheck : std::uint8_t { Contains, Line, Missing };

struct Expectation {
  enum class Kind : std::uint8_t { Effect, Var, File, Order, Ground };
  Kind kind = Kind::Effect;
  int line = 0;
  std::string source;  // the scenario line, as written
  EffectPattern pattern;
  std::vector<OrderItem> order;
  std::optional<TickRange> range;
  std::optional<std::int64_t> count;  // exact; none = at least one
  std::string varName;
  double varValue = 0.0;
  std::string path;
  FileCheck fileCheck = FileCheck::Contains;
  std::string fileText;
  GroundCondition ground;
};

// A gauge named by a line, checked once the module's gauge table is known.
struct GaugeReference {
  int line = 0;
  std::string name;
  bool mustBePlaced = false;
};

struct Scenario {
  std::string path;
  ScenarioClock clock;
  bool realClock = false;
  std::vector<std::string> panel;  // empty: every gauge of the table once
  std::vector<std::string> without;
  bool ipcOn = false;
  std::vector<IpcPreset> ipcPresets;
  std::vector<FileSetup> files;
  GroundSetup ground;
  std::vector<Action> actions;  // in file order
  std::int64_t runTicks = 0;
  int runLine = 0;
  std::vector<Expectation> expectations;
  std::vector<GaugeReference> gaugeReferences;
};

}  // namespace kavelsim

#endif
