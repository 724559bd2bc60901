// The report page of a run: one self-contained HTML file (its script, styles, pictures and audio
// inside it, nothing fetched) with lanes over simulated time for each speaker's recordings, the
// crew's hands, the mechanic's figure, "Tug State" and the crew phase, the wave channel's sounds,
// IPC exchanges, the tokens the scenario drives, and the expectations; a tick range can be zoomed. With
// the ground model, a map of the aircraft's track over the route files, whose cursor follows the lanes'.
// Everything that comes from the scenario or the run reaches the page as data that the script
// writes as text, never as markup.
#ifndef KAVELSIM_REPORT_H
#define KAVELSIM_REPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "sim/expect/expectation_result.h"
#include "sim/outputs/audio/sound_schedule.h"
#include "sim/outputs/run_history.h"
#include "sim/outputs/words/ground_story.h"
#include "sim/scenario/scenario.h"

namespace kavelsim {

struct PanelPicture {
  std::int64_t tick = 0;
  std::string gauge;
  std::string png;  // the PNG file's bytes
};

struct ReportInput {
  const Scenario* scenario = nullptr;
  const RunHistory* history = nullptr;
  std::vector<Play> waves;      // the wave channel's plays (frames at `timing`)
  SoundTiming timing;
  std::string audio;            // the run's audio (Ogg Vorbis), empty when nothing was heard
  std::string audioNote;        // why there is no audio
  std::vector<ExpectationResult> results;  // one for each of the scenario's expectations, in its order
  std::vector<PanelPicture> pictures;
  std::string picturesNote;     // why pictures are missing
  const GroundTrack* ground = nullptr;  // the ground model's track, with `ground on`
};

// A token's value over the run as the scenario's actions set it: (tick, value) at each change.
std::vector<std::pair<std::int64_t, double>> tokenSeries(const Scenario& scenario, std::uint32_t token);

std::string reportPage(const ReportInput& input);

// Text safe inside a JSON string that sits in an HTML script element.
std::string scriptJsonString(std::string_view text);

}  // namespace kavelsim

#endif
