// The `expect ground` lines, checked against the ground model's state at the end of each tick of their
// range (the whole run, ticks 0 to N, without one): `within D m of LAT LON` or `of anchor "FILE"`
// (metres on the model's plane), `heading H within X`, `stopped` (speed 0); with a range, at some tick
// of it; with `never`, at no tick of it. A failure says where the aircraft was at the ticks that
// matter: the nearest it came, the end of the range, or the first tick it should not have been so. A
// tick whose state gives no finite measure fails the check, whatever it asks: `never` cannot hold for
// want of a number.
#ifndef KAVELSIM_GROUND_CHECKS_H
#define KAVELSIM_GROUND_CHECKS_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "sim/ground/ground_model.h"
#include "sim/scenario/scenario.h"

namespace kavelsim {

class GroundChecks {
 public:
  explicit GroundChecks(const Scenario& scenario);
  void watch(const GroundModel& model) { model_ = &model; }
  // Past the last tick of every range nothing can change: the flight after it costs nothing here.
  void endOfTick(std::int64_t tick) {
    if (tick <= lastTick_) check(tick);
  }
  // The report of the scenario's `index`-th ground expectation (0 the first), under its heading; true
  // when it holds.
  bool report(std::size_t index, std::ostream& out) const;

 private:
  // The aircraft at one tick, and how far it was from holding (metres, degrees, m/s).
  struct Sample {
    bool seen = false;
    std::int64_t tick = 0;
    GroundState state;
    double latitude = 0.0;
    double longitude = 0.0;
    double off = 0.0;
  };
  struct Check {
    const Expectation* expectation = nullptr;
    TickRange range;
    bool targetKnown = false;
    bool targetMissing = false;  // the anchor file gives no anchor
    bool targetNoPlace = false;  // or one that is no place (not finite)
    double targetLatitude = 0.0;
    double targetLongitude = 0.0;
    double targetNorth = 0.0;
    double targetEast = 0.0;
    bool held = false;  // at some tick of the range
    Sample nearest;     // of the range: the tick nearest to holding, or (never) the first that held
    Sample last;        // the last tick of the range seen
    Sample unmeasured;  // the first tick whose state gave no measure (not finite): the check fails
  };

  void check(std::int64_t tick);
  void findTarget(Check& check) const;
  Sample sample(const Check& check, std::int64_t tick) const;
  bool holds(const Check& check, double off) const;
  void describe(const Check& check, const Sample& sample, std::ostream& out) const;

  std::int64_t runTicks_;
  std::int64_t lastTick_ = -1;  // of every range; -1 without checks
  const GroundModel* model_ = nullptr;
  std::vector<Check> checks_;
};

}  // namespace kavelsim

#endif
