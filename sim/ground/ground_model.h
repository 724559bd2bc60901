// kavelsim's ground model (docs/ground-model.md): with `ground on`, kavelsim moves the aircraft on the
// ground in answer to the key events the module sends, as a simulator would. It is kavelsim's model,
// not the simulator's: what the simulator does with a key event lies outside the module.
//
// After the gauges of each tick ran, the tick's key events are applied in trace order (66483 push on
// or off, 65538 / 65539 the turn of a push, 66499 a tow, 66498 the heading order, 66533 stop), then one
// step of 1 / rate seconds moves the speed toward its target, turns the nose and moves the aircraft,
// and tokens 71, 72 and 86 are set from the state for the module to read at the next tick. A scenario's
// own write of one of them moves the aircraft there. A `ground` line goes into the trace when the mode,
// the push turn or the heading order changes (the tug's steps of a tenth of a degree a call, as it steers,
// are no new order). A write of a token that gives no place (not finite, or token 71 past a pole) is
// refused: the aircraft stays where it was, the tokens are written back, and the line says so. The
// plane wraps the longitude at ±180°, and a step that would carry the aircraft past a pole stops it
// there (docs/ground-model.md).
#ifndef KAVELSIM_GROUND_MODEL_H
#define KAVELSIM_GROUND_MODEL_H

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sim/host/panel_host.h"
#include "sim/host/simulation.h"
#include "sim/scenario/scenario.h"
#include "sim/trace/trace.h"

namespace kavelsim {

// The simulator's key events the model answers, by what the simulator does with them.
namespace ground_key {
inline constexpr std::uint32_t kPushBackToggle = 66483;
inline constexpr std::uint32_t kTurnLeft = 65538;
inline constexpr std::uint32_t kTurnRight = 65539;
inline constexpr std::uint32_t kTow = 66499;      // value: the tow's speed in units
inline constexpr std::uint32_t kHeading = 66498;  // value: the heading order, a fraction of a turn × 2^32
inline constexpr std::uint32_t kStop = 66533;
}  // namespace ground_key

enum class GroundMode : std::uint8_t { Idle, Push, Tow };
enum class PushTurn : std::uint8_t { None, Left, Right };

// The mode as the trace writes it: idle, push, push-left, push-right, tow.
std::string_view groundModeWord(GroundMode mode, PushTurn turn);
// The same for people: "idle", "pushing back", "pushing back, turning the nose left", "towing".
std::string_view groundModeWords(GroundMode mode, PushTurn turn);

struct GroundState {
  double north = 0.0;    // metres from where the model started
  double east = 0.0;
  double heading = 0.0;  // degrees true, 0 to below 360
  double speed = 0.0;    // m/s, negative backwards
  double target = 0.0;   // the speed the mode asks for, the parking brake aside
  GroundMode mode = GroundMode::Idle;
  PushTurn turn = PushTurn::None;
  double turnToGo = 0.0;  // degrees of the push turn still to turn
  bool ordered = false;
  double order = 0.0;  // degrees
};

// The model's plane: metres north and east of where it started; east is scaled by the cosine of the
// start latitude.
struct GroundPlane {
  double northToken = 0.0;         // token 71 at the start
  double turnToken = 0.0;          // token 72 at the start
  double turnUnitsPerMetre = 0.0;  // of token 72, a metre east

  double northOf(double latitude) const;
  double eastOf(double longitude) const;
  double latitudeAt(double north) const;
  double longitudeAt(double east) const;
};

// The plane whose origin the two tokens give.
GroundPlane groundPlaneAt(double northToken, double turnToken);

struct GroundKey {
  std::uint32_t id = 0;
  std::uint32_t value = 0;
};

class GroundModel;

// Told after the step of each tick what the model holds.
class GroundObserver {
 public:
  virtual ~GroundObserver() = default;
  virtual void afterStep(std::int64_t tick, const GroundModel& model) = 0;
};

class GroundModel final : public EffectListener, public TickWatcher {
 public:
  // The scenario's `ground` lines and its rate; adds the trace's source "ground model".
  GroundModel(const Scenario& scenario, Trace& trace);

  // Before the run: on the trace (for the key events) and on the simulation.
  void attach(Trace& trace, Simulation& simulation);
  void observe(GroundObserver& observer) { observers_.push_back(&observer); }

  void onEffect(const Effect& effect, const Trace& trace) override;
  bool hearsUnchangedWrites(std::string_view) const override { return false; }  // it hears key events
  void startOfTick(std::int64_t tick, PanelHost& host) override;
  void afterGauges(std::int64_t tick, PanelHost& host) override;
  void endOfTick(std::int64_t, const PanelHost&) override {}

  bool started() const { return started_; }
  const GroundState& state() const { return state_; }
  const GroundPlane& plane() const { return plane_; }
  const GroundParameters& parameters() const { return parameters_; }
  double latitude() const { return plane_.latitudeAt(state_.north); }
  double longitude() const { return plane_.longitudeAt(state_.east); }
  // Of the last step: the key events it applied, whether the scenario had moved the aircraft, whether
  // the parking brake held it.
  std::span<const GroundKey> keys() const { return applied_; }
  bool moved() const { return moved_; }
  bool braked() const { return braked_; }
  // What the last step did beyond its state, in the trace's words: the tokens it refused ("refused
  // token 72 = inf") or the pole it stopped at ("stopped at the north pole"); empty on most steps.
  std::string_view note() const { return std::string_view(note_.data(), noteLength_); }

 private:
  // Out of line, what a tick seldom needs.
  [[gnu::cold, gnu::noinline]] void readTokens(const PanelHost& host);
  [[gnu::noinline]] void applyKeys();
  [[gnu::cold, gnu::noinline]] void traceLine();
  [[gnu::noinline]] void turnThePush(double steer);
  void begin(const PanelHost& host);
  void takeTokens(const PanelHost& host);
  void apply(const GroundKey& key);
  // True when the aircraft moved or turned.
  bool step(bool braked);
  void writeTokens(PanelHost& host);
  bool changedForTrace();
  bool noteToTell();
  // Whether the token in `slot` gives a place; if not, the note says it was refused.
  bool takes(std::size_t slot, double value);
  void addNote(std::string_view words);
  void holdAtPole();

  // What a tick uses first, together: the model's work is a few dozen instructions in a tick of
  // thousands, and what it costs is mostly the memory it touches.
  GroundState state_;
  double dt_;
  double written_[3] = {};  // tokens 71, 72 and 86 as last set
  // The heading whose sine and cosine are at hand (NaN: none yet).
  double trigHeading_ = std::numeric_limits<double>::quiet_NaN();
  double sine_ = 0.0;
  double cosine_ = 1.0;
  double lastOrder_ = 0.0;  // the order after the step before
  GroundPlane plane_;
  bool started_ = false;
  bool moved_ = false;
  bool braked_ = false;
  // What the last ground line said.
  GroundMode tracedMode_ = GroundMode::Idle;
  PushTurn tracedTurn_ = PushTurn::None;
  bool tracedOrdered_ = false;
  // The note of this step, and the last one traced (a refusal that repeats at every tick, as a ramp
  // of NaN makes it, is said once). Fixed room: a refusal at every tick asks nothing of the heap.
  static constexpr std::size_t kNoteRoom = 160;
  std::array<char, kNoteRoom> note_{};
  std::size_t noteLength_ = 0;
  std::array<char, kNoteRoom> tracedNote_{};
  std::size_t tracedNoteLength_ = 0;
  bool rewrite_ = false;  // refused tokens: the model's own go back at this step
  std::vector<GroundKey> pending_;  // key events of the tick, as they come
  std::vector<GroundKey> applied_;
  // The host's count of token writes after the model's own: only a write by someone else (the
  // scenario) can have moved the aircraft or set the brake, so a tick at rest costs next to nothing.
  std::uint64_t seenWrites_ = 0;
  GroundParameters parameters_;
  std::optional<GroundPlace> start_;
  Trace& trace_;
  std::uint32_t source_;
  std::vector<GroundObserver*> observers_;
};

}  // namespace kavelsim

#endif
