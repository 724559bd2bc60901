// `--track FILE`: the ground model's aircraft as CSV, one line at the first tick of each simulated
// second: tick, clock (mm:ss of the scenario), latitude and longitude (degrees), metres north and east
// of where the model started, heading (degrees), speed (m/s, negative backwards) and mode (as the
// trace's ground lines write it). Numbers in the trace's shortest exact form, so the native and the
// Windows build write the same bytes. Written as the run goes.
#ifndef KAVELSIM_TRACK_FILE_H
#define KAVELSIM_TRACK_FILE_H

#include <cstdint>
#include <ostream>
#include <string>

#include "sim/ground/ground_model.h"

namespace kavelsim {

class TrackFile final : public GroundObserver {
 public:
  TrackFile(std::ostream& out, double rate);
  void afterStep(std::int64_t tick, const GroundModel& model) override;
  // Writes out what the stream holds; false when any write failed.
  bool finish();

 private:
  std::ostream& out_;
  std::string line_;  // one line at a time: the stream buffers them
  double rate_;
  std::int64_t second_ = -1;
};

}  // namespace kavelsim

#endif
