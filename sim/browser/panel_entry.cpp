// The panel page's entry: what the page's script calls in the WebAssembly program. A replay is
// `kavelsim run SCENARIO --trace -` itself, its trace and its messages kept for the page; a live flight
// is a LiveSession. The page starts a fresh instance of the program for each of them, as kavelsim loads
// a fresh module for each run. Texts go back as pointers to strings that stay until the next call of
// the same function.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "module/catalogue.h"
#include "platform/memory/memory_files.h"
#include "sim/browser/live_session.h"
#include "sim/browser/page_json.h"
#include "sim/command_line.h"
#include "sim/commands.h"
#include "sim/interface/known_names.h"
#include "sim/os/folders.h"
#include "sim/scenario/numbers.h"
#include "sim/scenario/effect.h"
#include "sim/scenario/ground_setup.h"

namespace kavelsim {
namespace {

LiveSession& live() {
  static LiveSession session;
  return session;
}

enum Slot { kLiveTrace, kLiveSounds, kLiveMessages, kPanel, kFile, kReference, kTimeline, kMap, kImages };

// Each answer stays where it is until the next call that gives the same kind of answer.
const char* kept(Slot slot, std::string text) {
  static std::string answers[kImages + 1];
  answers[slot] = std::move(text);
  return answers[slot].c_str();
}

std::string replayTrace;
std::string replayMessages;

// The scenario as a file of the memory platform, where `kavelsim run` reads it.
bool placeScenario(const std::string& path, const char* text) {
  const std::filesystem::path place = kavel::memory::absolute(path);
  std::error_code code;
  return makeFolders(place.parent_path(), code) && writeWholeFile(place, text);
}

std::vector<std::uint8_t>& pictureBytes() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
}
std::uint32_t pictureWidth = 0;
std::uint32_t pictureHeight = 0;

}  // namespace
}  // namespace kavelsim

using namespace kavelsim;

extern "C" {

// Runs the scenario as `kavelsim run PATH --trace -` runs it; kavelsim's exit code.
EMSCRIPTEN_KEEPALIVE int kavel_replay(const char* path, const char* text) {
  std::ostringstream out;
  std::ostringstream err;
  int code = kExitOwnFailure;
  try {
    if (!placeScenario(path, text)) {
      err << "kavelsim: cannot place the scenario " << path << "\n";
    } else {
      const auto parsed = parseCommandLine({"run", path, "--trace", "-"});
      if (const auto* options = std::get_if<Options>(&parsed)) code = runCommand(*options, out, err);
    }
  } catch (const std::bad_alloc&) {
    err << "kavelsim: out of memory\n";
  } catch (const std::exception& error) {
    err << "kavelsim: " << error.what() << "\n";
  }
  replayTrace = out.str();
  replayMessages = err.str();
  return code;
}
EMSCRIPTEN_KEEPALIVE const char* kavel_replay_trace() { return replayTrace.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* kavel_replay_messages() { return replayMessages.c_str(); }

EMSCRIPTEN_KEEPALIVE int kavel_live_open(const char* path, const char* text, const char* stateFile) {
  try {
    return live().open(path, text, stateFile);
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
  return pictureBytes().data();
}
EMSCRIPTEN_KEEPALIVE int kavel_picture_width() { return static_cast<int>(pictureWidth); }
EMSCRIPTEN_KEEPALIVE int kavel_picture_height() { return static_cast<int>(pictureHeight); }

// A file of the simulator folder (or any path of the memory files), or null when there is none.
EMSCRIPTEN_KEEPALIVE const char* kavel_read_file(const char* path) {
  const kavel::memory::Bytes bytes = kavel::memory::readFile(resolveSimulatorPath(path));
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
