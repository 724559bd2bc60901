// What a run leaves for people besides the trace: the timeline, the report page, the audio mix and
// the picture of a gauge (kavelsim render).
// They read the run's effects as records, the scenario and the simulator folder; a file that
// cannot be written is kavelsim's own failure.
#ifndef KAVELSIM_RUN_OUTPUTS_H
#define KAVELSIM_RUN_OUTPUTS_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/host/simulation.h"
#include "sim/outputs/report/report.h"
#include "sim/scenario/scenario.h"
#include "sim/trace/run_record.h"

namespace kavelsim {

class Timeline;
class RunHistory;
class GroundModel;
class GroundStory;
struct GroundTrack;
class SoundFiles;
struct SoundRequest;
struct ModuleTable;
struct PlacedGauge;

// The outputs the command line asks for; paths as given.
struct OutputRequest {
  std::optional<std::string> timeline;  // "-" for standard output
  bool keepTimeline = false;            // a timeline asked for as it stands (timelineNow), never written
  std::optional<std::string> report;
  std::optional<std::string> audio;
  // kavelsim render: the picture of one placed gauge at the end of one tick, or of the ground model's
  // track (gauge "track") to the end of that tick
  bool render = false;
  std::string gauge;
  std::int64_t at = 0;
  std::string picture;
  // The folder of --sim-root, whose recordings are heard where the run's folder has none.
  std::optional<std::filesystem::path> recordings;
};

class RunOutputs final : public EffectConsumer, public TickWatcher {
 public:
  // Output paths are taken against `startFolder`, the folder kavelsim was started in.
  RunOutputs(const OutputRequest& request, const Scenario& scenario, const std::filesystem::path& startFolder);
  ~RunOutputs() override;
  RunOutputs(const RunOutputs&) = delete;
  RunOutputs& operator=(const RunOutputs&) = delete;

  bool wanted() const;
  void consume(const EffectRecord& record) override;
  // Before the run, with `ground on`: the timeline and the report tell what the ground model did.
  void watchGround(GroundModel& model);
  void endOfTick(std::int64_t tick, const PanelHost& host) override;
  // The timeline as it stands, the moments still open closed in a copy; empty without a timeline.
  std::string timelineNow() const;
  // The ground model's track and route files, with `ground on` and an output that tells it; else null.
  const GroundTrack* groundTrack() const;

  // While the module is still loaded: the pictures of the report's panel strip.
  void drawPanel(const ModuleTable& table, const std::string& modulePath, const std::vector<PlacedGauge>& placed);

  // After the expectations are checked (their results in the scenario's order), in the simulator folder:
  // mixes the audio and writes every file. False, with a message, when one cannot be written.
  bool finish(const std::vector<ExpectationResult>& results, std::ostream& out, std::ostream& err);

 private:
  std::string audioNote(const std::vector<SoundRequest>& sounds, SoundFiles& files) const;

  OutputRequest request_;
  const Scenario& scenario_;
  std::filesystem::path startFolder_;
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<RunHistory> history_;
  std::unique_ptr<GroundStory> ground_;
  std::vector<PanelPicture> pictures_;
  std::string pictureError_;
};

}  // namespace kavelsim

#endif
