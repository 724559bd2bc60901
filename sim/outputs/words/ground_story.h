// What kavelsim's ground model did, for people: its moments in words for the timeline and the report's
// "ground model" lane ("pushing back", "turning the nose left", "towing at 1.5 m/s toward 12.0°",
// "stopped 14 m from the anchor"), and the track for the report's map and `kavelsim render ... track`:
// the aircraft's way over the model's plane, the key events where they were sent, and the route files
// of "Gauges\TUG\" with their anchors. Its samples are kept few and true by simulated time
// (track_thinning.h), however many key events the tug sends; its marks fold a key event repeated within
// a second into the one before, and stop at a bound.
#ifndef KAVELSIM_GROUND_STORY_H
#define KAVELSIM_GROUND_STORY_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/ground/ground_model.h"
#include "sim/ground/route_files.h"
#include "sim/outputs/run_history.h"
#include "sim/outputs/words/track_thinning.h"

namespace kavelsim {

class Timeline;

struct TrackMark {
  std::int64_t tick = 0;
  PlanePoint at;
  std::string label;
  GroundKey key;  // the key event it names
};

struct TrackRoute {
  std::string name;
  PlanePoint anchor;
  std::vector<std::array<PlanePoint, 3>> rows;
};

struct GroundTrack {
  std::vector<TrackSample> samples;
  double tolerance = 0.0;        // metres: every segment passes this near what was flown
  std::vector<TrackMark> marks;  // at the tug's key events
  std::uint64_t marksLeftOut = 0;  // past the bound
  std::vector<TrackRoute> routes;
  // Half the axes of the ellipse around an anchor within which the tug counts a point reached (20 units
  // of 0.00001 degree on both axes: an ellipse in metres away from the equator).
  double arrivalEast = 0.0;
  double arrivalNorth = 0.0;
};

class GroundStory final : public GroundObserver {
 public:
  // Either may be null; `rate` in ticks a second. Not to be moved: its thinner holds its track.
  GroundStory(Timeline* timeline, RunHistory* history, double rate);
  GroundStory(const GroundStory&) = delete;
  GroundStory& operator=(const GroundStory&) = delete;
  void afterStep(std::int64_t tick, const GroundModel& model) override;
  // After the run: the last state joins the track.
  void finish();
  const GroundTrack& track() const { return track_; }

 private:
  // A follow-up comes of the model's moment before it (the nose has turned, the order moved on, the
  // aircraft at rest): the timeline may put it on that moment's line, with `value` alone after one of
  // its kind.
  enum class Told : std::uint8_t { Own, FollowUp };
  void tell(std::int64_t tick, const std::string& what, const std::string& subject, bool mark, Told told = Told::Own,
            const std::string& value = {});
  void sample(std::int64_t tick, const GroundModel& model, bool keep);
  void markKeys(std::int64_t tick, const GroundModel& model);
  void begin(const GroundModel& model);
  std::string stopWords(const GroundModel& model) const;

  Timeline* timeline_;
  RunHistory* history_;
  std::int64_t ticksPerSecond_;
  bool begun_ = false;
  std::vector<ListedRoute> files_;
  GroundTrack track_;
  std::optional<TrackThinner> thinner_;  // with a history
  TrackSample last_;
  std::int64_t sampledAt_ = 0;
  bool lastSampled_ = false;
  GroundState before_;  // after the step before
  std::string toldNote_;  // the model's note last told
  bool held_ = false;   // the parking brake holds the aircraft
  double toldOrder_ = 0.0;  // the tow's heading order as last told
};

}  // namespace kavelsim

#endif
