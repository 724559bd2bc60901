/*
 * Collects a run's effects and writes the requested outputs at its end. consume and endOfTick feed
 * the timeline and the history, each present only when an output needs it, and a watched ground
 * model's story is given the same two. drawPanel belongs after the effects and before finish,
 * since it draws from the icon changes in the history and leaves pictures or an error for finish.
 * For a render request finish writes one picture and nothing else; otherwise it writes the
 * timeline, the audio and the report in that order and stops at the first failure.
 */
#include "sim/outputs/run_outputs.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/os/file_io.h"
#include "sim/outputs/audio/audio_mix.h"
#include "sim/outputs/moments.h"
#include "sim/outputs/pictures/gauge_picture.h"
#include "sim/outputs/pictures/track_picture.h"
#include "sim/outputs/report/report.h"
#include "sim/outputs/run_history.h"
#include "sim/outputs/words/ground_story.h"
#include "sim/outputs/words/timeline.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// The report's panel strip shows at most this many pictures of each gauge.
constexpr std::size_t kMostPictures = 12;
constexpr std::uint32_t kTrackPicturePixels = 800;

// Whether one of the gauge's icons has images to choose from.
bool choosesImages(const ElementHeader* element, int depth) {
  // The limits on depth and children keep the walk finite even when an element leads back to one
  // of its parents.
  constexpr int kDeepest = 64;
  constexpr int kMostChildren = 4096;
  if (element == nullptr || depth > kDeepest) return false;
  // The header's kind tells which struct it belongs to, so the cast holds only after the check for
  // an icon. An icon with a single image never changes and does not count.
  if (element->kind == KAVEL_ELEMENT_ICON && reinterpret_cast<const IconElement*>(element)->imageCount > 1) return true;
  if (element->children == nullptr) return false;
  for (int i = 0; i < kMostChildren && element->children[i] != nullptr; ++i)
    if (choosesImages(element->children[i], depth + 1)) return true;
  return false;
}

// A missing recording's path is named in the audio's note up to this many times.
constexpr std::size_t kMostMissingShown = 3;

// A wave without its file is drawn on the report for this long (or, looping, until replaced).
constexpr std::int64_t kUnknownSoundSeconds = 2;
// The longest run whose sounds the report page carries: two hours of mostly quiet Vorbis are a few
// megabytes.
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kMostReportAudioSeconds = 2 * kSecondsPerHour;

// Relative output paths count from the folder the run was started in, not from the process's
// current folder, which may differ by the time the file is written.
std::string absoluteFrom(const std::filesystem::path& folder, const std::string& path) {
  const std::filesystem::path given(path);
  return given.is_absolute() ? given.string() : (folder / given).string();
}

// Recordings the module played that the folders do not hold, each path once, in the order played.
std::vector<std::string> missingRecordings(const std::vector<SoundRequest>& sounds, SoundFiles& files) {
  std::vector<std::string> missing;
  for (const SoundRequest& sound : sounds)
    if (files.length(sound.path) < 0 && std::find(missing.begin(), missing.end(), sound.path) == missing.end())
      missing.push_back(sound.path);
  return missing;
}

// Counts each path once, as missingRecordings does, so that audioNote can compare the two numbers:
// when they are equal, not one recording was found.
std::size_t distinctPaths(const std::vector<SoundRequest>& sounds) {
  std::vector<std::string> seen;
  for (const SoundRequest& sound : sounds)
    if (std::find(seen.begin(), seen.end(), sound.path) == seen.end()) seen.push_back(sound.path);
  return seen.size();
}

}  // namespace

// What a listener would miss, and why; empty when every recording played was found.
std::string RunOutputs::audioNote(const std::vector<SoundRequest>& sounds, SoundFiles& files) const {
  const std::string where = request_.recordings ? request_.recordings->string()
                                                : std::string("the run's fresh folder (no --sim-root)");
  // The notes start with a verb because finish puts "the audio" and the file's name in front of
  // them.
  if (sounds.empty()) return "is silent: the module played nothing in this run";
  const std::vector<std::string> missing = missingRecordings(sounds, files);
  if (missing.empty()) return {};
  const std::size_t played = distinctPaths(sounds);
  std::string shown;
  // With five recordings missing, the first three are named and ", ..." follows; with three or
  // fewer, all are named and nothing follows.
  for (std::size_t i = 0; i < missing.size() && i < kMostMissingShown; ++i) shown += (i > 0 ? ", " : "") + missing[i];
  if (missing.size() > kMostMissingShown) shown += ", ...";
  if (missing.size() == played)
    return "is silent: " +
           (played == 1 ? std::string("the one recording the module played is not in ")
                        : "none of the " + std::to_string(played) + " recordings the module played is in ") +
           where + " (" + shown + "); --sim-root DIR names the simulator folder that holds them (docs/install.md)";
  return "misses " + std::to_string(missing.size()) + " of the " + std::to_string(played) +
         " recordings the module played, which " + where + " does not hold: " + shown;
}

RunOutputs::RunOutputs(const OutputRequest& request, const Scenario& scenario, const std::filesystem::path& startFolder)
    : request_(request), scenario_(scenario), startFolder_(startFolder) {
  if (request_.timeline || request_.keepTimeline)
    timeline_ = std::make_unique<Timeline>(TimelineSetup{scenario_.path, scenario_.clock.rate, scenario_.runTicks});
  // One second of ticks is the gap that still joins effects into a span: a rate of 18.2 gives 18.
  // The minimum of 1 lets effects on neighbouring ticks join even when the rate is below one tick
  // a second.
  if (request_.report || request_.audio || request_.render)
    history_ = std::make_unique<RunHistory>(std::max<std::int64_t>(1, truncateToInt64(scenario_.clock.rate)));
}

// Defined here because destroying the collectors needs their complete types, which this file
// includes.
RunOutputs::~RunOutputs() = default;

bool RunOutputs::wanted() const { return timeline_ != nullptr || history_ != nullptr; }

void RunOutputs::consume(const EffectRecord& record) {
  if (timeline_) timeline_->consume(record);
  if (history_) history_->consume(record);
}

// The story gets plain pointers to collectors that this object owns. Either may be null, but not
// both, as wanted has just made sure.
void RunOutputs::watchGround(GroundModel& model) {
  if (!wanted()) return;
  ground_ = std::make_unique<GroundStory>(timeline_.get(), history_.get(), scenario_.clock.rate);
  model.observe(*ground_);
}

void RunOutputs::endOfTick(std::int64_t tick, const PanelHost& host) {
  if (timeline_) timeline_->endOfTick(tick, host);
  if (history_) history_->endOfTick(tick, host);
}

const GroundTrack* RunOutputs::groundTrack() const { return ground_ ? &ground_->track() : nullptr; }

// Writes from a copy, so that whatever writing does to close the timeline leaves the one still
// collecting as it was.
std::string RunOutputs::timelineNow() const {
  if (!timeline_) return {};
  Timeline closed = *timeline_;
  std::ostringstream out;
  closed.write(out);
  return out.str();
}

// A failure here does not stop the run: it is kept in pictureError_, which finish prints as the
// error of a render request that has no picture, or puts on the report page as the note on its
// pictures.
void RunOutputs::drawPanel(const ModuleTable& table, const std::string& modulePath,
                           const std::vector<PlacedGauge>& placed) {
  const bool render = request_.render;
  if (!history_ || (!render && !request_.report)) return;
  // The track picture needs no gauge and no module bitmaps; finish draws it once the ground track
  // is complete.
  if (render && request_.gauge == kTrackPictureName) return;
  std::string error;
  std::string unread;
  const std::optional<std::string> file = readWholeFile(modulePath, nullptr, &unread);
  std::optional<ModuleBitmaps> bitmaps = file ? readModuleBitmaps(*file, error) : std::nullopt;
  if (!file) error = "cannot read the module file " + modulePath + ": " + unread;
  if (!bitmaps) {
    pictureError_ = "no gauge pictures: " + error;
    return;
  }
  // Draws one gauge with the icon images it had at the given tick. A gauge that fails is left out
  // and the others are still drawn; pictureError_ then holds the latest failure only.
  const auto draw = [&](const GaugeHeader& gauge, const std::string& name, std::int64_t tick) {
    const std::optional<Picture> picture = drawGauge(gauge, *bitmaps, imagesAt(history_->images, name, tick), error);
    std::string png;
    if (!picture || !encodePng(*picture, png, error)) {
      pictureError_ = "cannot draw " + name + ": " + error;
      return;
    }
    pictures_.push_back(PanelPicture{tick, name, std::move(png)});
  };
  if (render) {
    if (const GaugeEntry* entry = table.gauge(request_.gauge)) draw(*entry->header, entry->name, request_.at);
    return;
  }
  // The strip: each gauge of the panel whose icons choose images, at the start and at each change.
  std::vector<std::string> drawn;
  for (const PlacedGauge& gauge : placed) {
    // A gauge placed on the panel more than once is drawn for its first place only, since the
    // pictures go by its name.
    if (std::find(drawn.begin(), drawn.end(), gauge.name) != drawn.end()) continue;
    drawn.push_back(gauge.name);
    if (gauge.header->elementList == nullptr || !choosesImages(gauge.header->elementList[0], 0)) continue;
    // Tick 0 gives the gauge's state at the start. Changes come in tick order, so comparing with
    // the last entry is enough to take each tick once: changes at 0, 40, 40 and 90 give 0, 40 and
    // 90.
    std::vector<std::int64_t> ticks{0};
    for (const ImageChange& change : history_->images)
      if (change.gauge == gauge.name && change.tick != ticks.back()) ticks.push_back(change.tick);
    const std::size_t step = (ticks.size() + kMostPictures - 1) / kMostPictures;
    for (std::size_t i = 0; i < ticks.size(); i += step) draw(*gauge.header, gauge.name, ticks[i]);
    if ((ticks.size() - 1) % step != 0) draw(*gauge.header, gauge.name, ticks.back());
  }
}

bool RunOutputs::finish(const std::vector<ExpectationResult>& results, std::ostream& out, std::ostream& err) {
  std::string error;
  bool ok = true;
  // The story ends first, so that anything it still has to tell reaches the timeline and the
  // history before they are written.
  if (ground_) ground_->finish();
  if (request_.render && request_.gauge == kTrackPictureName) {
    std::string png;
    // Without a ground model the picture is drawn from an empty track rather than refused.
    const Picture picture = drawTrackPicture(ground_ ? ground_->track() : GroundTrack{}, kTrackPicturePixels);
    const std::string path = absoluteFrom(startFolder_, request_.picture);
    if (!encodePng(picture, png, error) || !writeOutputFile(path, png, "picture", error)) {
      err << "kavelsim: " << error << "\n";
      return false;
    }
    return true;
  }
  if (request_.render) {
    if (pictures_.empty()) {
      err << "kavelsim: " << pictureError_ << "\n";
      return false;
    }
    const std::string path = absoluteFrom(startFolder_, request_.picture);
    if (!writeOutputFile(path, pictures_.front().png, "picture", error)) {
      err << "kavelsim: " << error << "\n";
      return false;
    }
    return true;
  }
  if (timeline_ && request_.timeline) {
    if (*request_.timeline == "-") {
      timeline_->write(out);
      // Flushed before the check, because a write that fails may not show in the stream's state
      // while the text is still buffered.
      out.flush();
      ok = static_cast<bool>(out);
      if (!ok) error = "the timeline could not be written to standard output";
    } else {
      const std::string path = absoluteFrom(startFolder_, *request_.timeline);
      OutputFile file(path);
      if (!file) {
        ok = false;
        error = "cannot write the timeline " + path + ": " + file.reason();
      } else {
        timeline_->write(file.stream());
        ok = file.commit();
        if (!ok) error = "cannot write the timeline " + path + ": " + file.reason();
      }
    }
    if (!ok) {
      err << "kavelsim: " << error << "\n";
      return false;
    }
  }
  // Without a history neither audio nor a report was asked for, so the timeline was the last
  // output.
  if (!history_) return true;

  SoundFiles files(request_.recordings);
  const Mix mix = planMix(history_->sounds, scenario_.clock.rate, kMixFramesPerSecond, scenario_.runTicks,
                         [&](const SoundRequest& request) { return files.length(request.path); });
  // Notes on the sound files are only printed; they do not make finish fail.
  for (const std::string& note : files.notes()) err << "kavelsim: " << note << "\n";
  if (request_.audio) {
    const std::string path = absoluteFrom(startFolder_, *request_.audio);
    if (!writeMixWav(path, mix, history_->sounds, files, error)) {
      err << "kavelsim: " << error << "\n";
      return false;
    }
    // Missing recordings are a warning, not a failure: the WAV file is already written, and the
    // message tells what a listener will not hear in it.
    const std::string note = audioNote(history_->sounds, files);
    if (!note.empty()) err << "kavelsim: the audio " << *request_.audio << " " << note << "\n";
  }
  if (!request_.report) return true;

  ReportInput input;
  input.scenario = &scenario_;
  input.history = history_.get();
  input.results = results;
  input.timing = mix.timing;
  // The wave channel as drawn: a wave whose file is missing still takes the channel for a while.
  const std::int64_t unknown = kUnknownSoundSeconds * mix.timing.framesPerSecond;
  // The sounds are scheduled a second time, for drawing only. The mix keeps the lengths as found,
  // while here a missing file gets two seconds, so the lane shows that the module asked for it.
  // Both channels are scheduled, and the command channel's plays are taken out afterwards.
  input.waves = scheduleSounds(history_->sounds, mix.timing, [&](const SoundRequest& request) {
    const std::int64_t length = files.length(request.path);
    return length >= 0 ? length : unknown;
  });
  std::erase_if(input.waves, [](const Play& play) { return play.channel != Channel::Wave; });
  bool anyFound = false;
  // A play counts as heard only if it was not dropped and has some length.
  for (const Play& play : mix.plays) anyFound = anyFound || (!play.dropped && play.end > play.start);
  std::string unavailable;
  const bool audio = audioAvailable(unavailable);
  // Both sides are in frames, so the limit is 7200 seconds times the frame rate. A longer run
  // still gets its report, with this note in place of the audio.
  if (anyFound && mix.timing.totalFrames > kMostReportAudioSeconds * mix.timing.framesPerSecond) {
    input.audioNote = "The run's sounds last " + clockText(scenario_.runTicks, scenario_.clock.rate) +
                      " (minutes:seconds), longer than the page carries (" +
                      std::to_string(kMostReportAudioSeconds / kSecondsPerHour) +
                      " hours): --audio writes them whole.";
  } else if (anyFound) {
    if (!encodeMixOgg(input.audio, mix, history_->sounds, files, error)) {
      err << "kavelsim: " << error << "\n";
      return false;
    }
  } else {
    input.audioNote = !audio                     ? unavailable
                      : history_->sounds.empty() ? "Nothing was played in this run."
                                                 : "The simulator folder holds none of the recordings the module "
                                                   "played: nothing to hear.";
  }
  // This empties pictures_, so finish can hand the pictures to a report only once.
  input.pictures = std::move(pictures_);
  input.picturesNote = pictureError_;
  // Only borrowed: the track stays with ground_, and the page is built before this call returns.
  if (ground_) input.ground = &ground_->track();
  const std::string path = absoluteFrom(startFolder_, *request_.report);
  if (!writeOutputFile(path, reportPage(input), "report", error)) {
    err << "kavelsim: " << error << "\n";
    return false;
  }
  return true;
}

}  // namespace kavelsim
