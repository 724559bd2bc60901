#include "sim/browser/live_session.h"

#include "sim/browser/linked_bitmaps.h"
#include "sim/host/os_calls.h"
#include "sim/interface/known_names.h"
#include "sim/load/gauge_faces.h"
#include "sim/load/panel_rules.h"
#include "sim/outputs/pictures/gauge_picture.h"
#include "sim/os/folders.h"
#include "sim/scenario/checks.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::size_t kBitmapFileHeader = 14;  // "BM", sizes and the pixel offset, before the DIB

ModuleBitmaps linkedBitmaps() {
  ModuleBitmaps bitmaps;
  for (std::size_t i = 0; i < kLinkedBitmapCount; ++i) {
    const LinkedBitmap& bitmap = kLinkedBitmaps[i];
    if (bitmap.size <= kBitmapFileHeader) continue;
    bitmaps[bitmap.resourceId] = std::string(reinterpret_cast<const char*>(bitmap.file) + kBitmapFileHeader,
                                             bitmap.size - kBitmapFileHeader);
  }
  return bitmaps;
}

// The child boxes of a mouse-area list, as the hit test reads them.
void appendAreas(std::string& out, const MouseArea* areas) {
  out.append("[");
  bool first = true;
  for (int i = 0; areas != nullptr && i < kMostMouseAreas && areas[i].kind != KAVEL_MOUSE_LIST_END; ++i) {
    if (areas[i].kind != KAVEL_MOUSE_CHILD) continue;
    out.append(first ? "[" : ",[");
    first = false;
    const std::int32_t edges[] = {areas[i].left, areas[i].top, areas[i].right, areas[i].bottom};
    for (std::size_t e = 0; e < std::size(edges); ++e) {
      if (e > 0) out.append(",");
      appendInteger(out, edges[e]);
    }
    out.append("]");
  }
  out.append("]");
}

}  // namespace

int LiveSession::open(const std::string& path, const std::string& text, const std::string& stateFile) {
  std::ostringstream err;
  std::ostringstream unheard;
  ScenarioReading reading = readScenario(text, path);
  Options options;
  options.command = Options::Command::Run;
  options.scenario = path;
  module_ = loadModule(options, reading.errors.empty() ? static_cast<std::ostream&>(err) : unheard);
  if (module_) checkAgainstModule(reading.scenario, module_->table, reading.errors, reading.warnings);
  printScenarioProblems(path, reading, err);
  messages_ = err.str();
  if (!reading.errors.empty()) return kExitBadInput;
  if (!module_) return kExitNoModule;
  scenario_ = std::move(reading.scenario);

  std::string error;
  root_ = makeSimRoot(std::nullopt, false, error);
  std::error_code code;
  if (root_) enterFolder(root_->path, code);
  if (!root_ || code) {
    messages_ += "kavelsim: " + (root_ ? "cannot enter the simulator folder " + root_->path.string() : error) + "\n";
    return kExitOwnFailure;
  }
  if (!stateFile.empty()) {
    const std::filesystem::path kept = resolveSimulatorPath(stateFilePath());
    if (!makeFolders(kept.parent_path(), code) || !writeWholeFile(kept, stateFile)) {
      messages_ += "kavelsim: cannot write the kept " + stateFilePath() + "\n";
      return kExitOwnFailure;
    }
  }
  if (const std::string problem = writeScenarioFiles(scenario_); !problem.empty()) {
    messages_ += problem + "\n";
    return kExitBadInput;
  }

  checker_ = std::make_unique<ExpectationChecker>(scenario_);
  trace_.attach(*checker_);
  lines_ = std::make_unique<FailureLines>(scenario_, ExpectationChecker::needingLines(scenario_));
  trace_.attach(*lines_);
  timeline_ = std::make_unique<Timeline>(TimelineSetup{scenario_.path, scenario_.clock.rate, scenario_.runTicks});
  feed_ = std::make_unique<RecordFeed>(*timeline_);
  trace_.attach(*feed_);
  trace_.attach(*this);
  simulation_ = std::make_unique<Simulation>(scenario_, module_->table, *module_->loaded, trace_);
  simulation_->watch(*checker_);
  if (scenario_.ground.on) {
    ground_ = std::make_unique<GroundModel>(scenario_, trace_);
    checker_->watchGround(*ground_);
    groundStory_ = std::make_unique<GroundStory>(timeline_.get(), nullptr, scenario_.clock.rate);
    ground_->observe(*groundStory_);
    ground_->attach(trace_, *simulation_);
  }
  simulation_->watch(*lines_);
  simulation_->watch(*timeline_);  // where the crew stands, for the timeline's headings
  bitmaps_ = linkedBitmaps();
  shown_.assign(simulation_->placed().size(), {});
  if (!simulation_->begin()) {
    messages_ += "kavelsim: cannot make the IPC data module's window\n";
    simulation_.reset();
    return kExitOwnFailure;
  }
  return kExitPassed;
}

std::int64_t LiveSession::step(std::int64_t ticks) {
  for (std::int64_t i = 0; i < ticks && simulation_ && !finished_ && simulation_->nextTick() < scenario_.runTicks; ++i)
    simulation_->step();
  return nextTick();
}

std::int64_t LiveSession::nextTick() const { return simulation_ ? simulation_->nextTick() : 0; }

void LiveSession::click(const std::string& gauge, std::int32_t x, std::int32_t y) {
  Action action;
  action.kind = Action::Kind::Click;
  action.name = gauge;
  action.x = x;
  action.y = y;
  schedule(action);
}

void LiveSession::setVariable(const std::string& name, double value) {
  Action action;
  action.kind = Action::Kind::Var;
  action.name = name;
  action.value = value;
  schedule(action);
}

void LiveSession::setToken(std::uint32_t id, double value) {
  Action action;
  action.kind = Action::Kind::Token;
  action.id = id;
  action.value = value;
  schedule(action);
}

void LiveSession::schedule(const Action& action) {
  if (simulation_ && !finished_) simulation_->schedule(action);
}

double LiveSession::variable(const std::string& name) const {
  return simulation_ ? simulation_->host().value(simulation_->host().find(name)) : 0.0;
}

double LiveSession::token(std::uint32_t id) const { return simulation_ ? simulation_->host().token(id) : 0.0; }

int LiveSession::finish() {
  if (!simulation_ || finished_) return kExitOwnFailure;
  finished_ = true;
  simulation_->end();
  const std::int64_t ticks = simulation_->nextTick();
  std::ostringstream err;
  std::vector<ExpectationResult> results = checker_->results();
  lines_->addTo(results);
  const std::size_t failed = printFailures(err, scenario_, results);
  const std::size_t total = scenario_.expectations.size();
  int code = kExitPassed;
  if (failed > 0) {
    err << "kavelsim: " << failed << " of " << total << " expectations failed\n";
    code = kExitFailed;
  } else {
    err << "kavelsim: " << scenario_.path << ": flown live for " << ticks << " ticks, " << total
        << (total == 1 ? " expectation holds" : " expectations hold") << "\n";
  }
  messages_ += err.str();
  return code;
}

std::string LiveSession::takeTrace() {
  std::string lines;
  lines.swap(traceLines_);
  return lines;
}

std::string LiveSession::takeSounds() {
  std::string sounds;
  sounds.swap(sounds_);
  return sounds;
}

std::string LiveSession::timeline() const {
  if (!timeline_) return {};
  Timeline closed = *timeline_;
  std::ostringstream out;
  closed.write(out);
  return out.str();
}

std::string LiveSession::panelJson() const {
  std::string out = "[";
  if (simulation_) {
    const std::vector<PlacedGauge>& placed = simulation_->placed();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const GaugeHeader& header = *placed[i].header;
      std::int32_t width = 0;
      std::int32_t height = 0;
      if (header.elementList != nullptr && header.elementList[0] != nullptr)
        if (const auto size = bitmapSize(header.elementList[0]->resourceId)) {
          width = size->width;
          height = size->height;
        }
      out.append(i == 0 ? "{" : ",{");
      out.append("\"name\":");
      appendJsonString(out, placed[i].name);
      out.append(",\"width\":");
      appendInteger(out, width);
      out.append(",\"height\":");
      appendInteger(out, height);
      out.append(",\"areas\":");
      appendAreas(out, header.mouseAreas);
      out.append("}");
    }
  }
  out.append("]");
  return out;
}

std::optional<Picture> LiveSession::picture(std::size_t instance, std::string& error) const {
  if (!simulation_ || instance >= simulation_->placed().size()) {
    error = "no such gauge";
    return std::nullopt;
  }
  return drawGauge(*simulation_->placed()[instance].header, bitmaps_, shown_[instance], error);
}

std::string LiveSession::images(std::size_t instance) const {
  std::string out;
  if (instance >= shown_.size()) return out;
  for (std::size_t i = 0; i < shown_[instance].size(); ++i) {
    if (i > 0) out.append(",");
    appendInteger(out, shown_[instance][i]);
  }
  return out;
}

void LiveSession::onEffect(const Effect& effect, const Trace& trace) {
  if (shownInTrace(effect, false)) trace.appendTextLine(traceLines_, effect);
  if (const auto* wave = std::get_if<WaveEffect>(&effect.fields)) {
    sounds_.append("wave\t").append(wave->path).append("\t");
    appendInteger(sounds_, wave->flags);
    sounds_.append("\n");
  } else if (const auto* command = std::get_if<CommandEffect>(&effect.fields)) {
    sounds_.append("command\t").append(command->text).append("\n");
  } else if (const auto* image = std::get_if<ImageEffect>(&effect.fields)) {
    if (!simulation_ || image->icon == 0) return;
    const std::vector<PlacedGauge>& placed = simulation_->placed();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (placed[i].source != effect.source) continue;
      std::vector<std::uint32_t>& shown = shown_[i];
      if (shown.size() < image->icon) shown.resize(image->icon, 0);
      shown[image->icon - 1] = image->image;
      ++imageChanges_;
      break;
    }
  }
}

}  // namespace kavelsim
