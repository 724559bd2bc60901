/*
 * Turns the ground model's state into CSV text: the constructor writes the header, afterStep adds
 * at most one row per simulated second, and finish flushes and reports the outcome.
 */
#include "sim/outputs/words/track_file.h"

#include <cmath>

#include "sim/outputs/moments.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr char kHeader[] = "tick,clock,latitude,longitude,north_m,east_m,heading_deg,speed_m_s,mode\n";

}  // namespace

TrackFile::TrackFile(std::ostream& out, double rate) : out_(out), rate_(rate) { out_ << kHeader; }

void TrackFile::afterStep(std::int64_t tick, const GroundModel& model) {
  const std::int64_t second = truncateToInt64(std::floor(static_cast<double>(tick) / rate_));
  // second_ starts at -1, so tick 0 gets a row; at rate 18, tick 18 gives second 1 and ticks 19 to
  // 35 are skipped.
  if (second <= second_ || !out_) return;
  second_ = second;
  const GroundState& state = model.state();
  std::string& line = line_;
  line.clear();
  appendInteger(line, tick);
  line += ',';
  line += clockText(tick, rate_);
  for (const double value : {model.latitude(), model.longitude(), state.north, state.east, state.heading, state.speed}) {
    line += ',';
    appendNumber(line, value);
  }
  line += ',';
  line += groundModeWord(state.mode, state.turn);
  line += '\n';
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

bool TrackFile::finish() {
  out_.flush();
  // A stream's error state persists, so an earlier failed write shows here too.
  return static_cast<bool>(out_);
}

}  // namespace kavelsim
