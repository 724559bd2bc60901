// The panel page's entry: what the page's script calls in the WebAssembly program. A replay is
// `kavelsim run SCENARIO --trace -` itself, its trace and its messages kept for the page; a live flight
// is a LiveSession. The page starts a fresh instance of the program for each of them, as kavelsim loads
// a fresh module for each run. Every text and file crosses as bytes with a length, on the heap: the
// page copies what it hands in into memory it asked for with malloc and passes the pointer and the
// size, so that a NUL or a byte that is not UTF-8 means here what it means to the native kavelsim, at
// any size. What goes back is a pointer to bytes that stay until the next call giving the same kind
// of answer, and kavel_answer_size() is the size of the last answer handed back.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "module/catalogue.h"
#include "platform/memory/memory_files.h"
#include "sim/browser/live_session.h"
#include "sim/browser/page_json.h"
#include "sim/command_line.h"
#include "sim/commands.h"
#include "sim/interface/known_names.h"
#include "sim/os/folders.h"
#include "sim/browser/plan_map.h"
#include "sim/route/plan.h"
#include "sim/scenario/numbers.h"
#include "sim/scenario/effect.h"
#include "sim/scenario/ground_setup.h"

namespace kavelsim {
namespace {

LiveSession& live() {
  static LiveSession session;
  return session;
}

enum Slot { kLiveTrace, kLiveSounds, kLiveMessages, kPanel, kFile, kReference, kTimeline, kMap, kTiles, kUnanswered, kPlanMap, kImages };

std::size_t answerSize = 0;

// Each answer stays where it is until the next call that gives the same kind of answer.
const char* kept(Slot slot, std::string text) {
  static std::string answers[kImages + 1];
  answers[slot] = std::move(text);
  answerSize = answers[slot].size();
  return answers[slot].c_str();
}

// Bytes the page handed in; none when the pointer is null.
std::string bytesAt(const char* data, std::size_t size) { return data == nullptr ? std::string() : std::string(data, size); }

std::string replayTrace;
std::string replayMessages;
std::string replayTimeline;

// Where a replay the page shows whole writes its timeline: a file of the memory platform outside
// every simulator folder.
constexpr const char* kReplayTimeline = "/page/timeline.txt";

// The scenario as a file of the memory platform, where `kavelsim run` reads it.
bool placeScenario(const std::string& path, std::string_view text) {
  const std::filesystem::path place = kavel::memory::absolute(path);
  std::error_code code;
  return makeFolders(place.parent_path(), code) && writeWholeFile(place, text);
}

// The run's progress, for the page's worker, which posts it to the page (Module.onProgress).
EM_JS(void, kavel_tell_progress, (double tick, double ticks, double rate), {
  if (Module["onProgress"]) Module["onProgress"](tick, ticks, rate);
});

class ProgressWatcher final : public RunWatcher {
 public:
  void runLength(std::int64_t ticks, double rate) override {
    ticks_ = ticks;
    rate_ = rate;
    kavel_tell_progress(0.0, static_cast<double>(ticks_), rate_);
  }
  void endOfTick(std::int64_t tick, const PanelHost&) override {
    if ((tick + 1) % kTicksBetween == 0 || tick + 1 == ticks_)
      kavel_tell_progress(static_cast<double>(tick + 1), static_cast<double>(ticks_), rate_);
  }

 private:
  static constexpr std::int64_t kTicksBetween = 4096;  // a few hundred reports a second at full speed
  std::int64_t ticks_ = 0;
  double rate_ = 0.0;
};

std::vector<std::uint8_t>& pictureBytes() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
}
std::uint32_t pictureWidth = 0;
std::uint32_t pictureHeight = 0;

// The last plan flown, its outputs kept until the next plan.
PlanFlight& planned() {
  static PlanFlight flight;
  return flight;
}

// The last plan read, and its map as the page last framed it.
std::optional<Plan>& plannedPlan() {
  static std::optional<Plan> plan;
  return plan;
}
PlanMap& plannedMap() {
  static PlanMap map;
  return map;
}

// What `kavel_plan_part` hands back, in the order the page asks for them.
enum PlanPart { kPlanRoute, kPlanTrack, kPlanTrace, kPlanVerdict, kPlanErrors, kPlanSvg, kPlanScenario };

}  // namespace
}  // namespace kavelsim

using namespace kavelsim;

extern "C" {

// The size of the last answer handed back (a text, a file or a picture's bytes).
EMSCRIPTEN_KEEPALIVE std::size_t kavel_answer_size() { return answerSize; }

// Runs the scenario (`size` bytes at `text`) as `kavelsim run PATH --trace -` runs it; kavelsim's exit
// code. With `withTimeline` the run writes its timeline too (--timeline), for a page that shows the
// run whole; the trace and the messages are the same either way. The progress goes to
// Module.onProgress as it flies.
EMSCRIPTEN_KEEPALIVE int kavel_replay(const char* path, std::size_t pathSize, const char* text, std::size_t size,
                                      int withTimeline) {
  std::ostringstream out;
  std::ostringstream err;
  int code = kExitOwnFailure;
  const std::string name = bytesAt(path, pathSize);
  ProgressWatcher progress;
  try {
    kavel::memory::remove(kReplayTimeline);
    kavel::memory::makeFolders(std::filesystem::path(kReplayTimeline).parent_path().string());
    if (!placeScenario(name, std::string_view(text == nullptr ? "" : text, text == nullptr ? 0 : size))) {
      err << "kavelsim: cannot place the scenario " << name << "\n";
    } else {
      std::vector<std::string> words = {"run", name, "--trace", "-"};
      if (withTimeline != 0) words.insert(words.end(), {"--timeline", kReplayTimeline});
      const auto parsed = parseCommandLine(words);
      if (const auto* options = std::get_if<Options>(&parsed)) code = runCommand(*options, out, err, &progress);
    }
  } catch (const std::bad_alloc&) {
    err << "kavelsim: out of memory\n";
  } catch (const std::exception& error) {
    err << "kavelsim: " << error.what() << "\n";
  }
  replayTrace = out.str();
  replayMessages = err.str();
  const kavel::memory::Bytes timeline = kavel::memory::readFile(kReplayTimeline);
  replayTimeline = timeline == nullptr ? std::string() : *timeline;
  return code;
}
EMSCRIPTEN_KEEPALIVE const char* kavel_replay_trace() {
  answerSize = replayTrace.size();
  return replayTrace.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* kavel_replay_messages() {
  answerSize = replayMessages.size();
  return replayMessages.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* kavel_replay_timeline() {
  answerSize = replayTimeline.size();
  return replayTimeline.c_str();
}

// Flies the plan (`size` bytes of JSON at `text`) as `kavelsim plan FILE.json` does, with the drawing
// when `drawing` is set; kavelsim's exit code. The outputs are read with kavel_plan_part.
EMSCRIPTEN_KEEPALIVE int kavel_plan(const char* text, std::size_t size, int drawing) {
  PlanFlight& flight = planned();
  flight = PlanFlight{};
  plannedPlan().reset();
  try {
    const std::string bytes = bytesAt(text, size);
    plannedPlan() = readPlan(bytes).plan;
    flight = flyPlan(bytes, std::nullopt, drawing != 0);
  } catch (const std::bad_alloc&) {
    flight.exitCode = kExitOwnFailure;
    flight.errors = "kavelsim: out of memory\n";
  } catch (const std::exception& error) {
    flight.exitCode = kExitOwnFailure;
    flight.errors = std::string("kavelsim: ") + error.what() + "\n";
  }
  return flight.exitCode;
}
// One output of the last plan: the route file, track CSV, trace, verdict, errors, drawing or scenario.
EMSCRIPTEN_KEEPALIVE const char* kavel_plan_part(int part) {
  const PlanFlight& flight = planned();
  const std::string* parts[] = {&flight.route, &flight.track, &flight.trace, &flight.verdict,
                                &flight.errors, &flight.svg, &flight.scenario};
  static const std::string none;
  const std::string& chosen = part >= kPlanRoute && part <= kPlanScenario ? *parts[part] : none;
  answerSize = chosen.size();
  return chosen.c_str();
}

// The last plan and its flown way framed in a canvas `width` by `height` (plan_map.h), or null when the
// plan could not be read. The frame stays for kavel_plan_latitude and kavel_plan_longitude.
EMSCRIPTEN_KEEPALIVE const char* kavel_plan_map(double width, double height) {
  if (!plannedPlan()) return kept(kPlanMap, "null");
  plannedMap() = framePlan(*plannedPlan(), planned().path, width, height);
  return kept(kPlanMap, planMapJson(plannedMap(), *plannedPlan(), planned().path));
}
// Degrees at a pixel of the map last framed.
EMSCRIPTEN_KEEPALIVE double kavel_plan_latitude(double y) { return latitudeAtPixel(plannedMap(), y); }
EMSCRIPTEN_KEEPALIVE double kavel_plan_longitude(double x) { return longitudeAtPixel(plannedMap(), x); }
// A route file's bytes read as the module reads them, as a plan's rows (plan_map.h).
EMSCRIPTEN_KEEPALIVE const char* kavel_route_rows(const char* text, std::size_t size) {
  return kept(kPlanMap, routeRowsJson(bytesAt(text, size)));
}

// `hasState`: the browser kept a Kavel.ini (`stateSize` bytes at `state`, which may be none at all).
EMSCRIPTEN_KEEPALIVE int kavel_live_open(const char* path, std::size_t pathSize, const char* text, std::size_t size,
                                         const char* state, std::size_t stateSize, int hasState) {
  try {
    std::optional<std::string> kept;
    if (hasState != 0) kept = bytesAt(state, stateSize);
    return live().open(bytesAt(path, pathSize), bytesAt(text, size), kept);
  } catch (const std::bad_alloc&) {
    return kExitOwnFailure;
  } catch (const std::exception&) {
    return kExitOwnFailure;
  }
}
EMSCRIPTEN_KEEPALIVE double kavel_live_step(double ticks) {
  return static_cast<double>(live().step(truncateToInt64(ticks)));
}
EMSCRIPTEN_KEEPALIVE double kavel_live_next_tick() { return static_cast<double>(live().nextTick()); }
EMSCRIPTEN_KEEPALIVE double kavel_live_run_ticks() { return static_cast<double>(live().runTicks()); }
EMSCRIPTEN_KEEPALIVE double kavel_live_rate() { return live().rate(); }
EMSCRIPTEN_KEEPALIVE void kavel_live_click(const char* gauge, int x, int y) { live().click(gauge, x, y); }
EMSCRIPTEN_KEEPALIVE void kavel_live_set_var(const char* name, double value) { live().setVariable(name, value); }
EMSCRIPTEN_KEEPALIVE void kavel_live_set_token(int id, double value) {
  live().setToken(static_cast<std::uint32_t>(id), value);
}
EMSCRIPTEN_KEEPALIVE double kavel_live_var(const char* name) { return live().variable(name); }
EMSCRIPTEN_KEEPALIVE double kavel_live_token(int id) { return live().token(static_cast<std::uint32_t>(id)); }
// Where the aircraft stands, in degrees, from tokens 71 and 72 as the ground model reads them.
EMSCRIPTEN_KEEPALIVE double kavel_live_latitude() { return latitudeOfToken(live().token(kavel::token::kLatitude)); }
EMSCRIPTEN_KEEPALIVE double kavel_live_longitude() { return longitudeOfToken(live().token(kavel::token::kLongitude)); }
EMSCRIPTEN_KEEPALIVE int kavel_live_finish() { return live().finish(); }
EMSCRIPTEN_KEEPALIVE const char* kavel_live_take_trace() { return kept(kLiveTrace, live().takeTrace()); }
EMSCRIPTEN_KEEPALIVE const char* kavel_live_take_sounds() { return kept(kLiveSounds, live().takeSounds()); }
EMSCRIPTEN_KEEPALIVE const char* kavel_live_timeline() { return kept(kTimeline, live().timeline()); }
EMSCRIPTEN_KEEPALIVE const char* kavel_live_messages() { return kept(kLiveMessages, live().messages()); }
EMSCRIPTEN_KEEPALIVE const char* kavel_live_panel() { return kept(kPanel, live().panelJson()); }
EMSCRIPTEN_KEEPALIVE const char* kavel_live_images(int instance) {
  return kept(kImages, live().images(static_cast<std::size_t>(instance < 0 ? 0 : instance)));
}
EMSCRIPTEN_KEEPALIVE const char* kavel_live_tiles() { return kept(kTiles, live().tilesJson()); }
EMSCRIPTEN_KEEPALIVE const char* kavel_live_unanswered() { return kept(kUnanswered, live().unansweredJson()); }
// The simulator's answers to the crew's key events (sim/interface/key_answers.h): on (1) or off (0).
EMSCRIPTEN_KEEPALIVE void kavel_live_answer_keys(int on) { live().answerKeys(on != 0); }
EMSCRIPTEN_KEEPALIVE double kavel_live_image_changes() { return static_cast<double>(live().imageChanges()); }
// The page's player says a play ran to its end, so that the wave channel is free again.
EMSCRIPTEN_KEEPALIVE void kavel_live_sound_ended(double play) {
  live().soundEnded(static_cast<std::uint64_t>(std::max<std::int64_t>(0, truncateToInt64(play))));
}
EMSCRIPTEN_KEEPALIVE const char* kavel_live_map(double width, double height) {
  return kept(kMap, live().map(width, height));
}

// The gauge drawn now, four bytes a pixel; its size from the two functions after it. Null when it
// cannot be drawn.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kavel_live_picture(int instance) {
  std::string error;
  const std::optional<Picture> picture = live().picture(static_cast<std::size_t>(instance < 0 ? 0 : instance), error);
  if (!picture) return nullptr;
  pictureBytes().assign(picture->rgba.begin(), picture->rgba.end());
  pictureWidth = picture->width;
  pictureHeight = picture->height;
  answerSize = pictureBytes().size();
  return pictureBytes().data();
}
EMSCRIPTEN_KEEPALIVE int kavel_picture_width() { return static_cast<int>(pictureWidth); }
EMSCRIPTEN_KEEPALIVE int kavel_picture_height() { return static_cast<int>(pictureHeight); }

// A file of the simulator folder (or any path of the memory files), or null when there is none.
EMSCRIPTEN_KEEPALIVE const char* kavel_read_file(const char* path, std::size_t pathSize) {
  const kavel::memory::Bytes bytes = kavel::memory::readFile(resolveSimulatorPath(bytesAt(path, pathSize)));
  return bytes == nullptr ? nullptr : kept(kFile, *bytes);
}
EMSCRIPTEN_KEEPALIVE const char* kavel_state_file_path() { return kept(kReference, stateFilePath()); }

// Every recording the module may play, as `kavelsim recordings` lists them.
EMSCRIPTEN_KEEPALIVE const char* kavel_recordings() {
  std::ostringstream out;
  recordingsCommand(out);
  return kept(kReference, out.str());
}

// The panel's other controls: the strip people reach for first and every value the module reads, with
// their units and notes (page_json.h).
EMSCRIPTEN_KEEPALIVE const char* kavel_controls() { return kept(kReference, controlsJson()); }

}  // extern "C"
