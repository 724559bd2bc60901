/*
 * Follows the aircraft on the ground through a run and decides, for each ground expectation,
 * whether its condition was met within its tick range. The constructor builds one Check per such
 * expectation; check() then samples the model tick by tick and keeps in the Check only the samples
 * a report may need; report() turns that state into a verdict and words. A tick counts only once
 * watch() has handed over a model and that model has started. Reports belong after the last tick,
 * since a verdict can still change until then.
 */
#include "sim/expect/ground_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sim/ground/ground_math.h"
#include "sim/ground/route_files.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr int kMetreDecimals = 1;
constexpr int kDegreeDecimals = 1;
constexpr int kSpeedDecimals = 2;
constexpr int kPlaceDecimals = 6;  // a millionth of a degree, about 0.1 m

std::string place(double latitude, double longitude) {
  return formatFixed(latitude, kPlaceDecimals) + " " + formatFixed(longitude, kPlaceDecimals);
}

std::string conditionText(const GroundCondition& condition) {
  switch (condition.what) {
    case GroundCondition::What::Within: return "within " + formatNumber(condition.metres) + " m";
    case GroundCondition::What::Heading:
      return "within " + formatNumber(condition.tolerance) + "\u00b0 of heading " + formatNumber(condition.heading) + "\u00b0";
    case GroundCondition::What::Stopped: break;
  }
  // Stopped has no numbers to put in words, so it leaves the switch for this return.
  return "stopped";
}

// The ticks flown are 0 to runTicks - 1, and the value runTicks stands for the state after them:
// with runTicks 100, tick 99 is a plain tick and tick 100 is after the end.
std::string when(std::int64_t tick, std::int64_t runTicks) {
  return tick == runTicks ? "after the end (tick " + std::to_string(tick) + ")" : "at tick " + std::to_string(tick);
}

}  // namespace

GroundChecks::GroundChecks(const Scenario& scenario) : runTicks_(scenario.runTicks) {
  for (const Expectation& expectation : scenario.expectations) {
    // Skipping the other kinds makes an index into checks_ count ground expectations only, as
    // report() expects: for Effect, Ground, File, Ground, index 1 is the fourth expectation.
    if (expectation.kind != Expectation::Kind::Ground) continue;
    Check check;
    // Points into the scenario's own vector, so the scenario must outlive this object and its
    // expectations must not be moved or resized.
    check.expectation = &expectation;
    check.range = expectation.range.value_or(TickRange{0, scenario.runTicks});
    lastTick_ = std::max(lastTick_, check.range.last);
    checks_.push_back(check);
  }
}

void GroundChecks::findTarget(Check& check) const {
  const GroundCondition& condition = check.expectation->ground;
  // Set before the lookup so that a failed one is not repeated at every tick. The early returns
  // leave the north and east at 0, and the flag set with them keeps check() from measuring against
  // that point.
  check.targetKnown = true;
  GroundPlace target = condition.place;
  if (condition.ofAnchor) {
    const std::optional<kavel::tug::Position> anchor = routeAnchor(condition.anchorFile);
    if (!anchor) {
      check.targetMissing = true;
      return;
    }
    target.latitude = static_cast<double>(anchor->latitude);
    target.longitude = static_cast<double>(anchor->longitude);
    // Kept even when not finite, because report() prints the two numbers as they were read.
    check.targetLatitude = target.latitude;
    check.targetLongitude = target.longitude;
    if (!std::isfinite(target.latitude) || !std::isfinite(target.longitude)) {
      check.targetNoPlace = true;
      return;
    }
  }
  check.targetNorth = model_->plane().northOf(target.latitude);
  check.targetEast = model_->plane().eastOf(target.longitude);
}

GroundChecks::Sample GroundChecks::sample(const Check& check, std::int64_t tick) const {
  Sample sample;
  sample.seen = true;
  sample.tick = tick;
  // The state is kept in the sample because the model moves on, while describe() must still tell
  // how things stood at this tick.
  sample.state = model_->state();
  sample.latitude = model_->latitude();
  sample.longitude = model_->longitude();
  const GroundCondition& condition = check.expectation->ground;
  switch (condition.what) {
    case GroundCondition::What::Within:
    {
      const double north = sample.state.north - check.targetNorth;
      const double east = sample.state.east - check.targetEast;
      sample.off = std::sqrt(north * north + east * east);  // exact, as every build's sqrt is
      break;
    }
    case GroundCondition::What::Heading:
      // The wrap comes before the size is taken: heading 358 against 2 differs by 356 as plain
      // numbers, though the aircraft is only 4 degrees off.
      sample.off = std::fabs(wrapHalfTurn(sample.state.heading - condition.heading));
      break;
    case GroundCondition::What::Stopped: sample.off = std::fabs(sample.state.speed); break;
  }
  return sample;
}

bool GroundChecks::holds(const Check& check, double off) const {
  const GroundCondition& condition = check.expectation->ground;
  switch (condition.what) {
    case GroundCondition::What::Within: return off <= condition.metres;
    case GroundCondition::What::Heading: return off <= condition.tolerance;
    // Only an exact zero counts as stopped, so a creep of 0.004 m/s does not; the other two limits
    // include their boundary.
    case GroundCondition::What::Stopped: return off == 0.0;
  }
  return false;
}

void GroundChecks::check(std::int64_t tick) {
  if (model_ == nullptr || !model_->started()) return;
  for (Check& check : checks_) {
    // Settled: what held, for a check that wants it, or held once, for one that never wants it.
    if (!check.range.contains(tick) || check.held) continue;
    if (check.expectation->ground.what == GroundCondition::What::Within && !check.targetKnown) findTarget(check);
    if (check.targetMissing || check.targetNoPlace || check.unmeasured.seen) continue;
    const Sample now = sample(check, tick);
    if (!std::isfinite(now.off)) {
      // A NaN compares false with every limit, so without this branch a `never` check would pass
      // on a state that cannot be measured. The first such sample is kept and ends the sampling
      // for this check.
      check.unmeasured = now;
      continue;
    }
    // Stored before the test, so an unmet check ends up with the last tick of its range that was
    // measured.
    check.last = now;
    if (holds(check, now.off)) {
      check.held = true;
      check.nearest = now;
    } else if (!check.expectation->ground.never && (!check.nearest.seen || now.off < check.nearest.off)) {
      // The strict comparison keeps the earliest of equal ticks: distances 12, 7, 7, 9 leave the
      // second. A `never` check skips this, so its nearest sample stays unseen until the condition
      // first holds.
      check.nearest = now;
    }
  }
}

void GroundChecks::describe(const Check& check, const Sample& sample, std::ostream& out) const {
  const GroundCondition& condition = check.expectation->ground;
  const GroundState& state = sample.state;
  const std::string motion = formatFixed(state.speed, kSpeedDecimals) + " m/s, " +
                             std::string(groundModeWords(state.mode, state.turn));
  out << "    " << when(sample.tick, runTicks_) << ": ";
  if (condition.what == GroundCondition::What::Within) {
    // Aircraft minus target, so the bearing runs from the target out to the aircraft; swapping the
    // operands would turn it round.
    const double bearing = bearingDegrees(state.north - check.targetNorth, state.east - check.targetEast);
    out << formatFixed(sample.off, kMetreDecimals) << " m from "
        << (condition.ofAnchor ? "the anchor of \"" + condition.anchorFile + "\"" : place(condition.place.latitude, condition.place.longitude))
        << ", bearing " << formatFixed(bearing, kDegreeDecimals) << "\u00b0 from it; heading "
        << formatFixed(state.heading, kDegreeDecimals) << "\u00b0, " << motion << "\n";
  } else {
    out << "at " << place(sample.latitude, sample.longitude) << ", heading " << formatFixed(state.heading, kDegreeDecimals)
        << "\u00b0";
    if (condition.what == GroundCondition::What::Heading)
      out << " (" << formatFixed(sample.off, kDegreeDecimals) << "\u00b0 off " << formatNumber(condition.heading) << "\u00b0)";
    out << ", " << motion << "\n";
  }
}

bool GroundChecks::report(std::size_t index, std::ostream& out) const {
  if (index >= checks_.size()) return false;
  const Check& check = checks_[index];
  const GroundCondition& condition = check.expectation->ground;
  // The cases that could not be measured come before the verdict. In them held may be false merely
  // for want of a measure, which would read as success for a `never` check.
  if (check.targetNoPlace) {
    out << "  \"" << condition.anchorFile << "\" gives an anchor that is no place (" << formatNumber(check.targetLatitude)
        << " " << formatNumber(check.targetLongitude) << "): no distance from it can be told\n";
    return false;
  }
  if (check.unmeasured.seen) {
    const GroundState& state = check.unmeasured.state;
    out << "  the ground model's state gives no measure " << when(check.unmeasured.tick, runTicks_) << " (north "
        << formatNumber(state.north) << " m, east " << formatNumber(state.east) << " m, heading "
        << formatNumber(state.heading) << ", speed " << formatNumber(state.speed) << "): nothing it asks can be told\n";
    return false;
  }
  if (check.targetMissing) {
    // Nothing is measured from an anchor that is not there: not even `never` holds.
    out << "  \"" << condition.anchorFile
        << "\" gives no anchor (there is no such file, or its first three numbers cannot be read)\n";
    return false;
  }
  // Passes when a wanted condition held (true, false) or a `never` condition did not (false,
  // true). Everything below is a failure.
  if (check.held != condition.never) return true;
  if (!check.last.seen && !check.nearest.seen) {
    out << "  the ground model saw no tick of the range (the run has no tick)\n";
    return false;
  }
  const bool single = check.range.first == check.range.last;
  const std::string range = single ? when(check.range.first, runTicks_)
                            : "in ticks " + std::to_string(check.range.first) + ".." + std::to_string(check.range.last);
  const std::string wanted = conditionText(condition);
  if (condition.never) {
    out << "  the aircraft was " << wanted << (single ? " " + range : ", first") << ":\n";
    describe(check, check.nearest, out);
    return false;
  }
  if (single) {
    out << "  the aircraft was not " << wanted << ":\n";
    describe(check, check.last, out);
    return false;
  }
  out << "  the aircraft was not " << wanted << " at any tick " << range << "; the nearest it came:\n";
  describe(check, check.nearest, out);
  // With the nearest tick also the last one seen, a second description would only repeat the
  // first.
  if (check.last.tick != check.nearest.tick) {
    out << "  and at the end of the range:\n";
    describe(check, check.last, out);
  }
  return false;
}

}  // namespace kavelsim
