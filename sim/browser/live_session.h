// A live flight in the panel page: a scenario (the page's own, or one the user loads) run tick by tick
// as the page's clock asks, with the user's clicks, switches and values scheduled as the scenario's own
// actions would be, the trace, the timeline, the sounds and the gauges' images handed to the page as
// they come, and the run ended when the user ends it: kill routines and the end hook (which saves
// Kavel.ini), then the expectations.
#ifndef KAVELSIM_LIVE_SESSION_H
#define KAVELSIM_LIVE_SESSION_H

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/browser/gauge_words.h"
#include "sim/flight/flight.h"
#include "sim/ground/position_samples.h"
#include "sim/load/module_bitmaps.h"
#include "sim/outputs/audio/sound_schedule.h"
#include "sim/outputs/pictures/gauge_picture.h"
#include "sim/trace/trace.h"

namespace kavelsim {

class LiveSession final : public EffectListener {
 public:
  // `stateFile` is the Kavel.ini the browser kept from an earlier flight (none: the module makes its
  // own), its bytes written into the simulator folder before the scenario's own files. Exit code 0 when
  // the flight began; otherwise kavelsim's code (2 for a bad scenario, 3, 4) with the reasons in
  // messages().
  int open(const std::string& path, const std::string& text, const std::optional<std::string>& stateFile);

  // Runs up to `ticks` ticks, never past the scenario's run length; the next tick.
  std::int64_t step(std::int64_t ticks);
  std::int64_t nextTick() const;
  std::int64_t runTicks() const;
  double rate() const;

  void click(const std::string& gauge, std::int32_t x, std::int32_t y);
  void setVariable(const std::string& name, double value);
  void setToken(std::uint32_t id, double value);
  double variable(const std::string& name) const;
  double token(std::uint32_t id) const;

  // Ends the flight at the next tick; kavelsim's exit code (0 when every expectation held).
  int finish();
  bool finished() const { return finished_; }

  // What came since the last call: trace lines, and the sound orders of the two channels (JSON, as
  // page_json.h writes them) for the page's player, which says when a play ran to its end.
  std::string takeTrace();
  std::string takeSounds();
  void soundEnded(std::uint64_t play);
  // The timeline as it stands (the moments still open closed in a copy).
  std::string timeline() const { return flight_ ? flight_->timelineNow() : std::string(); }
  const std::string& messages() const { return messages_; }

  // The placed gauges and their mouse areas, as JSON; a gauge drawn with its icons' current images.
  std::string panelJson() const;
  std::optional<Picture> picture(std::size_t instance, std::string& error) const;
  // The image each icon of the gauge shows now, in element order: "1,1".
  std::string images(std::size_t instance) const;
  // Bumped at each image change, so that the page redraws only then.
  std::uint64_t imageChanges() const { return imageChanges_; }
  // Where the aircraft has been and stands, with the route files near it, framed for a canvas of
  // `width` by `height` pixels (JSON, as page_json.h writes it).
  std::string map(double width, double height) const;

  // What each placed gauge does now in kavelsim's words: [{"name", "lines": [...]}].
  std::string tilesJson() const;
  // The simulator's answers to the crew's key events (sim/interface/key_answers.h), played from the
  // next tick on while `on`; off, the user answers by hand as a scenario would.
  void answerKeys(bool on) { answerKeys_ = on; }
  bool answeringKeys() const { return answerKeys_; }
  // The key events the crew sent that nothing on the panel answers, with how often and since when:
  // [{"id", "name", "count", "first"}].
  std::string unansweredJson() const;

  void onEffect(const Effect& effect, const Trace& trace) override;

 private:
  void schedule(const Action& action);  // for the next tick, while the flight goes on
  bool flying() const { return flight_ && begun_ && !finished_; }
  void samplePosition();  // after each tick
  void playAnswers();     // before each tick: the answers under way moved on
  void answer(std::uint32_t key);

  struct Answering {
    Action ramp;  // a token's ramp from where it stood to the answer's value
  };
  struct Unanswered {
    std::uint32_t id = 0;
    std::uint64_t count = 0;
    std::int64_t first = 0;
  };

  std::ostringstream unheard_;  // the flight's standard output: the page takes the trace as it comes
  std::unique_ptr<Flight> flight_;
  std::string traceLines_;  // the text trace's lines since the page last took them
  ModuleBitmaps bitmaps_;
  std::vector<std::vector<std::uint32_t>> shown_;  // per placed gauge, per icon
  LiveSoundChannels channels_;
  std::vector<SoundOrder> orders_;  // since the page last took them
  std::optional<PositionSamples> positions_;
  std::string messages_;
  std::uint64_t imageChanges_ = 0;
  std::optional<GaugeWords> words_;
  std::unique_ptr<RecordFeed> wordsFeed_;
  bool answerKeys_ = true;
  std::vector<Answering> answering_;
  std::vector<Unanswered> unanswered_;
  std::int64_t effectTick_ = 0;
  bool begun_ = false;
  bool finished_ = false;
};

}  // namespace kavelsim

#endif
