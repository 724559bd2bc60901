/*
 * Writes the ground model's way as comma-separated rows, at most one for each simulated second.
 * Rows gather in a buffer that goes to the stream in large pieces; finish() has to be called to
 * send the rest and learn whether writing failed.
 */
#include "sim/outputs/track_file.h"

#include <cmath>

#include "sim/outputs/moments.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr char kHeader[] = "tick,clock,latitude,longitude,north_m,east_m,heading_deg,speed_m_s,mode\n";
constexpr std::size_t kBufferFlushAt = std::size_t{1} << 16;

}  // namespace

TrackFile::TrackFile(std::ostream& out, double rate) : out_(out), rate_(rate) {
  buffer_.reserve(kBufferFlushAt + 256);
  buffer_ += kHeader;
}

void TrackFile::afterStep(std::int64_t tick, const GroundModel& model) {
  const std::int64_t second = truncateToInt64(std::floor(static_cast<double>(tick) / rate_));
  // The first step in a new second gives its row: at 18.2 ticks a second, tick 18 is still in
  // second 0 and tick 19 opens second 1.
  if (second <= second_ || failed_) return;
  second_ = second;
  const GroundState& state = model.state();
  appendInteger(buffer_, tick);
  buffer_ += ',';
  buffer_ += clockText(tick, rate_);
  for (const double value : {model.latitude(), model.longitude(), state.north, state.east, state.heading, state.speed}) {
    buffer_ += ',';
    appendNumber(buffer_, value);
  }
  buffer_ += ',';
  buffer_ += groundModeWord(state.mode, state.turn);
  buffer_ += '\n';
  if (buffer_.size() >= kBufferFlushAt) flush();
}

void TrackFile::flush() {
  if (!failed_ && !buffer_.empty()) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    failed_ = !out_;
  }
  buffer_.clear();
}

bool TrackFile::finish() {
  flush();
  if (!failed_) {
    // The stream may hold data back itself, so a failure can show only here.
    out_.flush();
    failed_ = !out_;
  }
  return !failed_;
}

}  // namespace kavelsim
