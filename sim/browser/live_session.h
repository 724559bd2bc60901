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

#include "sim/commands.h"
#include "sim/expect/expectations.h"
#include "sim/ground/ground_model.h"
#include "sim/expect/failure_lines.h"
#include "sim/host/sim_root.h"
#include "sim/host/simulation.h"
#include "sim/load/module_bitmaps.h"
#include "sim/outputs/words/ground_story.h"
#include "sim/outputs/words/timeline.h"
#include "sim/trace/trace.h"

namespace kavelsim {

class LiveSession final : public EffectListener {
 public:
  // `stateFile` is the Kavel.ini the browser kept from an earlier flight (empty: none), written into the
  // simulator folder before the scenario's own files. Exit code 0 when the flight began; otherwise
  // kavelsim's code (2 for a bad scenario, 3, 4) with the reasons in messages().
  int open(const std::string& path, const std::string& text, const std::string& stateFile);

  // Runs up to `ticks` ticks, never past the scenario's run length; the next tick.
  std::int64_t step(std::int64_t ticks);
  std::int64_t nextTick() const;
  std::int64_t runTicks() const { return scenario_.runTicks; }
  double rate() const { return scenario_.clock.rate; }

  void click(const std::string& gauge, std::int32_t x, std::int32_t y);
  void setVariable(const std::string& name, double value);
  void setToken(std::uint32_t id, double value);
  double variable(const std::string& name) const;
  double token(std::uint32_t id) const;

  // Ends the flight at the next tick; kavelsim's exit code (0 when every expectation held).
  int finish();
  bool finished() const { return finished_; }

  // What came since the last call: trace lines, and the sounds (a line each: "wave\tPATH\tFLAGS" or
  // "command\tTEXT").
  std::string takeTrace();
  std::string takeSounds();
  // The timeline as it stands (the moments still open closed in a copy).
  std::string timeline() const;
  const std::string& messages() const { return messages_; }

  // The placed gauges and their mouse areas, as JSON; a gauge drawn with its icons' current images.
  std::string panelJson() const;
  std::optional<Picture> picture(std::size_t instance, std::string& error) const;
  // The image each icon of the gauge shows now, in element order: "1,1".
  std::string images(std::size_t instance) const;
  // Bumped at each image change, so that the page redraws only then.
  std::uint64_t imageChanges() const { return imageChanges_; }

  void onEffect(const Effect& effect, const Trace& trace) override;

 private:
  void schedule(const Action& action);  // for the next tick, while the flight goes on

  Scenario scenario_;
  std::optional<Module> module_;
  std::optional<SimRoot> root_;
  Trace trace_;
  std::string traceLines_;  // the text trace's lines since the page last took them
  std::unique_ptr<ExpectationChecker> checker_;
  std::unique_ptr<FailureLines> lines_;  // a live flight cannot be flown again: its lines are gathered as it goes
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<RecordFeed> feed_;
  std::unique_ptr<Simulation> simulation_;
  // With `ground on`, the ground model moves the aircraft, and its words join the timeline.
  std::unique_ptr<GroundModel> ground_;
  std::unique_ptr<GroundStory> groundStory_;
  ModuleBitmaps bitmaps_;
  std::vector<std::vector<std::uint32_t>> shown_;  // per placed gauge, per icon
  std::string sounds_;
  std::string messages_;
  std::uint64_t imageChanges_ = 0;
  bool finished_ = false;
};

}  // namespace kavelsim

#endif
