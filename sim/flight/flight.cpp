#include "sim/flight/flight.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "sim/expect/expectations.h"
#include "sim/expect/failure_lines.h"
#include "sim/interface/known_names.h"
#include "sim/ground/ground_model.h"
#include "sim/os/file_io.h"
#include "sim/os/folders.h"
#include "sim/outputs/words/track_file.h"
#include "sim/scenario/checks.h"
#include "sim/scenario/clock.h"

namespace kavelsim {
namespace {

constexpr char kModuleFileName[] = "Kavelsys.gau";

class Discarded final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::ostream& quiet() {
  static Discarded nothing;
  static std::ostream discarded(&nothing);
  return discarded;
}

// A module of the other build, told by its first bytes: the usual mistake, said in words.
std::string otherBuildWords(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[4] = {};
  file.read(head, sizeof head);
  if (file.gcount() < 2) return {};
#if defined(_WIN32)
  if (file.gcount() == 4 && head[0] == '\x7F' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
    return " (it is the native build, a Linux shared object: kavelsim.exe loads the Windows Kavelsys.gau, "
           "build/windows/bin/Kavelsys.gau)";
#else
  if (head[0] == 'M' && head[1] == 'Z')
    return " (it is the Windows build, a 32-bit DLL: native kavelsim loads the native build's Kavelsys.gau, "
           "and kavelsim.exe under Wine loads this one)";
#endif
  return {};
}

}  // namespace

std::string resolveModulePath(const std::optional<std::string>& given) {
  std::error_code code;
  if (given) return absolutePath(*given, code).string();
  const std::filesystem::path program = runningExecutablePath();
  if (program.empty()) return absolutePath(kModuleFileName, code).string();
  return (program.parent_path() / kModuleFileName).string();
}

std::optional<Module> loadModule(const std::string& path, std::ostream& err) {
  std::string error;
  // The loader would wait on a FIFO in the module's place.
  if (const InputFile probe(path); probe.problem() == FileProblem::NotRegular) {
    err << "kavelsim: cannot load the module " << path << ": " << problemWords(probe.problem()) << "\n";
    return std::nullopt;
  }
  Module module;
  module.loaded = LoadedModule::load(path, error);
  if (!module.loaded) {
    err << "kavelsim: cannot load the module " << path << ": " << error << otherBuildWords(path) << "\n";
    return std::nullopt;
  }
  auto table = readModuleTable(*module.loaded, error);
  if (!table) {
    err << "kavelsim: " << error << "\n";
    return std::nullopt;
  }
  module.table = std::move(*table);
  return module;
}

void printScenarioProblems(const std::string& path, ScenarioReading& reading, std::ostream& err) {
  std::stable_sort(reading.errors.begin(), reading.errors.end(),
                   [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
  std::stable_sort(reading.warnings.begin(), reading.warnings.end(),
                   [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
  const std::size_t shownErrors = std::min(reading.errors.size(), kMostScenarioErrors);
  for (std::size_t i = 0; i < shownErrors; ++i) err << describeError(path, reading.errors[i]) << "\n";
  if (reading.moreErrors || reading.errors.size() > kMostScenarioErrors)
    err << path << ": more mistakes follow; these are the first " << kMostScenarioErrors << "\n";
  for (const ScenarioError& warning : reading.warnings) err << describeWarning(path, warning) << "\n";
}

void RecordFeed::onEffect(const Effect& effect, const Trace& trace) {
  // The ground model tells its own story to the readers for people (RunOutputs::watchGround), in words
  // rather than its trace lines.
  if (!shownInTrace(effect, false) || std::holds_alternative<GroundEffect>(effect.fields)) return;
  arguments_.clear();
  Trace::appendArguments(arguments_, effect);
  consumer_.consume(EffectRecord{effect.tick, trace.sourceName(effect.source), kindName(effect.kind()), arguments_});
}

// The flight's own listeners, in the order they hear each effect and see each tick: the trace's
// writer, the expectations, their nearest lines (when gathered in this flight), the outputs for people.
struct Flight::Listeners {
  Listeners(const Scenario& scenario, const OutputRequest& wanted, const std::filesystem::path& startFolder)
      : checker(scenario), outputs(wanted, scenario, startFolder), feed(outputs) {}

  Trace trace;
  std::optional<TraceWriter> writer;
  std::optional<TrackFile> track;
  ExpectationChecker checker;
  std::optional<FailureLines> lines;
  RunOutputs outputs;
  RecordFeed feed;
};

Flight::Flight(FlightRequest request, std::ostream& out)
    : Flight(std::move(request), out, std::string()) {}

Flight::Flight(FlightRequest request, std::ostream& out, const std::string& modulePath)
    : request_(std::move(request)), out_(out) {
  // Every path of the request is the user's, taken against the folder the flight was asked in.
  modulePath_ = modulePath.empty() ? resolveModulePath(request_.module) : modulePath;
  std::error_code code;
  startFolder_ = currentFolder(code);
}

Flight::~Flight() {
  endSimulation();
  simulation_.reset();
  module_.reset();
  leave();
  // A flight given up before it landed leaves nothing behind; a landed one has settled its folder,
  // unless it stayed in it.
  if (root_ && (!landed_ || request_.stayInFolder)) removeSimRoot(*root_);
}

int Flight::takeFile(const std::string& path, std::ostream& err) {
  std::string unread;
  const std::optional<std::string> text = readWholeFile(path, nullptr, &unread);
  if (!text) {
    err << "kavelsim: cannot read the scenario " << path << ": " << unread << "\n";
    return kExitBadInput;
  }
  return take(path, *text, err);
}

int Flight::take(const std::string& path, const std::string& text, std::ostream& err) {
  ScenarioReading reading = readScenario(text, path);
  // A scenario with mistakes is reported whole: with the module's table at hand, its gauge names too.
  module_ = loadModule(modulePath_, reading.errors.empty() ? err : quiet());
  if (!module_ && reading.errors.empty()) return kExitNoModule;
  if (module_) checkAgainstModule(reading.scenario, module_->table, reading.errors, reading.warnings);
  printScenarioProblems(path, reading, err);
  if (!reading.errors.empty()) return kExitBadInput;
  scenario_ = std::move(reading.scenario);
  return kExitPassed;
}

int Flight::take(Scenario scenario, std::ostream& err) {
  module_ = loadModule(modulePath_, err);
  if (!module_) return kExitNoModule;
  scenario_ = std::move(scenario);
  return kExitPassed;
}

// The simulator folder made and entered, the kept Kavel.ini and the scenario's files written in it.
bool Flight::enter(std::ostream& err, int& code) {
  if (again_) return true;  // the first flight's folder, entered already
  std::string error;
  root_ = makeSimRoot(request_.simRoot, request_.inPlace, error);
  // A folder the command line names is the user's; the temporary one is kavelsim's own.
  const int folderFailure = request_.simRoot ? kExitBadInput : kExitOwnFailure;
  if (!root_) {
    err << "kavelsim: " << error << "\n";
    code = folderFailure;
    return false;
  }
  useScratchFolder(root_->temporary);
  std::error_code entering;
  enterFolder(root_->path, entering);
  if (entering) {
    err << "kavelsim: cannot enter the simulator folder " << root_->path.string() << ": " << entering.message() << "\n";
    code = folderFailure;
    return false;
  }
  entered_ = true;
  if (request_.keptStateFile) {
    const std::filesystem::path kept = resolveSimulatorPath(stateFilePath());
    std::error_code making;
    FolderMaker folders;
    if (!folders.writeFile(kept, *request_.keptStateFile, nullptr, making)) {
      err << "kavelsim: cannot write the kept " << stateFilePath() << ": " << reasonWords(making) << "\n";
      code = kExitOwnFailure;
      return false;
    }
  }
  if (const std::string problem = writeScenarioFiles(scenario_); !problem.empty()) {
    err << problem << "\n";
    code = kExitBadInput;
    return false;
  }
  return true;
}

void Flight::leave() {
  if (!entered_) return;
  entered_ = false;
  std::error_code ignored;
  enterFolder(startFolder_, ignored);
}

int Flight::begin(std::ostream& err) {
  const int code = open(err);
  if (code == kExitPassed) return code;
  // Nothing of a flight that could not begin is left behind.
  endSimulation();
  simulation_.reset();
  ground_.reset();
  listeners_.reset();
  traceFile_.reset();
  trackFile_.reset();
  leave();
  if (root_) removeSimRoot(*root_);
  root_.reset();
  return code;
}

int Flight::open(std::ostream& err) {
  // The trace and the track go to paths of the start folder, opened before the folder changes.
  std::ostream* traceOut = nullptr;
  if (request_.trace) {
    if (*request_.trace == "-") {
      traceOut = &out_;
    } else {
      traceFile_.emplace(*request_.trace);
      if (!*traceFile_) {
        err << "kavelsim: cannot write the trace " << *request_.trace << ": " << traceFile_->reason() << "\n";
        return kExitOwnFailure;
      }
      traceOut = &traceFile_->stream();
    }
  }
  if (request_.track) {
    trackFile_.emplace(*request_.track);
    if (!*trackFile_) {
      err << "kavelsim: cannot write the track " << *request_.track << ": " << trackFile_->reason() << "\n";
      return kExitOwnFailure;
    }
  }
  int code = kExitPassed;
  if (!enter(err, code)) return code;

  // A failure report's nearest lines come from the same flight flown again, which must see what this
  // one sees: the same clock, and the cockpit state file as it is now. Where the module cannot be
  // loaded afresh for it (linked into the program), they are gathered in this flight.
  if (scenario_.realClock) {
    scenario_.clock.start = realClockNow();
    scenario_.realClock = false;
  }
  secondRun_ = !again_ && LoadedModule::loadsAfresh();
  if (secondRun_) {
    stateFile_.path = resolveSimulatorPath(stateFilePath());
    if (pathKind(stateFile_.path) == PathKind::File) stateFile_.content = readWholeFile(stateFile_.path);
  }

  // The recordings of the user's folder are heard where the run's own folder has none.
  if (root_) request_.outputs.recordings = root_->source;
  listeners_ = std::make_unique<Listeners>(scenario_, request_.outputs, startFolder_);
  Listeners& on = *listeners_;
  if (traceOut != nullptr) {
    on.writer.emplace(*traceOut, request_.traceFormat, request_.allWrites);
    on.trace.attach(*on.writer);
  }
  if (!again_) on.trace.attach(on.checker);
  if (!again_ && !secondRun_) {
    on.lines.emplace(scenario_, ExpectationChecker::needingLines(scenario_));
    on.trace.attach(*on.lines);
  }
  if (on.outputs.wanted()) on.trace.attach(on.feed);
  for (EffectListener* listener : request_.listeners) on.trace.attach(*listener);
  if (scenario_.ground.on) {
    ground_ = std::make_unique<GroundModel>(scenario_, on.trace);
    on.checker.watchGround(*ground_);
    on.outputs.watchGround(*ground_);
    if (trackFile_) ground_->observe(on.track.emplace(trackFile_->stream(), scenario_.clock.rate));
    for (GroundObserver* observer : request_.groundObservers) ground_->observe(*observer);
  }
  simulation_ = std::make_unique<Simulation>(scenario_, module_->table, *module_->loaded, on.trace);
  if (!again_) simulation_->watch(on.checker);
  if (ground_) ground_->attach(on.trace, *simulation_);
  if (on.lines) simulation_->watch(*on.lines);
  if (on.outputs.wanted()) simulation_->watch(on.outputs);
  for (TickWatcher* watcher : request_.watchers) simulation_->watch(*watcher);
  if (!simulation_->begin()) {
    simulation_.reset();
    err << "kavelsim: cannot make the IPC data module's window" << (again_ ? " for a second run" : "") << "\n";
    return kExitOwnFailure;
  }
  begun_ = true;
  return kExitPassed;
}

void Flight::step() { simulation_->step(); }

void Flight::stepToEnd() {
  while (!atEnd()) simulation_->step();
}

std::int64_t Flight::nextTick() const { return simulation_ ? simulation_->nextTick() : 0; }

bool Flight::atEnd() const { return !simulation_ || ended_ || simulation_->nextTick() >= scenario_.runTicks; }

const GroundTrack* Flight::groundTrack() const { return listeners_ ? listeners_->outputs.groundTrack() : nullptr; }

std::string Flight::timelineNow() const { return listeners_ ? listeners_->outputs.timelineNow() : std::string(); }

void Flight::endSimulation() {
  if (!begun_ || ended_) return;
  ended_ = true;
  ticksFlown_ = simulation_->nextTick();
  simulation_->end();
}

// The simulator folder removed, or kept as the request says (and then the folders that runs now gone
// left beside it bounded); the user's own folder stays as it is.
void Flight::settleFolder() {
  if (!root_ || request_.stayInFolder) return;
  const bool keep = !root_->temporary || request_.keepFolder == KeepFolder::Always ||
                    (request_.keepFolder == KeepFolder::Failed && failed_ > 0);
  if (!keep) {
    removeSimRoot(*root_);
    return;
  }
  keepSimRoot(*root_);
  kept_ = root_;
}

// The nearest lines of the failures, where this flight did not gather them: the scenario flown again
// from the folder as this one found it (the flight is deterministic), the lines gathered as it goes.
// It ends with the folder as this flight left it.
void Flight::gatherNearestLines(std::vector<ExpectationResult>& results, std::ostream& err) {
  const std::vector<bool> needing = ExpectationChecker::needingLines(scenario_, results);
  if (listeners_->lines) {
    listeners_->lines->addTo(results);
    return;
  }
  if (std::find(needing.begin(), needing.end(), true) == needing.end()) return;
  const auto unshown = [&](const std::string& why) {
    err << "kavelsim: the failures are shown without their nearest trace lines: " << why << "\n";
  };
  const std::optional<std::string> before = stateFile_.content;
  std::error_code putting;
  FolderMaker folders;
  if (before ? !folders.writeFile(stateFile_.path, *before, nullptr, putting)
             : (std::filesystem::remove(stateFile_.path, putting), !!putting)) {
    unshown("cannot put back " + stateFile_.path + " for a second run: " + reasonWords(putting));
    return;
  }
  FailureLines lines(scenario_, needing);
  FlightRequest request;
  request.listeners.push_back(&lines);
  request.watchers.push_back(&lines);
  Flight again(std::move(request), quiet(), modulePath_);
  again.again_ = true;
  std::ostringstream why;
  if (again.take(scenario_, why) != kExitPassed || again.begin(why) != kExitPassed) {
    std::string reason = why.str();
    if (reason.starts_with("kavelsim: ")) reason.erase(0, std::string_view("kavelsim: ").size());
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    unshown(reason);
    return;
  }
  again.stepToEnd();
  again.endSimulation();
  again.simulation_.reset();
  again.module_.reset();
  lines.addTo(results);
}

int Flight::land(std::ostream& err) {
  Listeners& on = *listeners_;
  landed_ = true;
  endSimulation();
  on.outputs.drawPanel(module_->table, module_->loaded->path(), simulation_->placed());
  simulation_.reset();
  module_.reset();  // unload: file expectations see what the module left behind

  // The trace is whole: it takes its place, whatever the expectations and the other outputs say.
  const bool traceWritten = (!on.writer || on.writer->finish()) && (!traceFile_ || traceFile_->commit());
  const bool trackWritten = (!on.track || on.track->finish()) && (!trackFile_ || trackFile_->commit());
  std::vector<ExpectationResult> results = on.checker.results();
  gatherNearestLines(results, err);
  failed_ = printFailures(err, scenario_, results);
  const bool outputsWritten = on.outputs.finish(results, out_, err);
  if (!request_.stayInFolder) leave();
  settleFolder();
  if (!err) return kExitOwnFailure;  // the report did not reach its reader
  // A file says why it could not be written; standard output has no words of its own.
  const auto unwritten = [&](const char* what, const std::string& path, const std::optional<OutputFile>& file) {
    err << "kavelsim: cannot write the " << what << " "
        << (file ? path + ": " + file->reason() : std::string("to standard output")) << "\n";
    return kExitOwnFailure;
  };
  if (!traceWritten) return unwritten("trace", *request_.trace, traceFile_);
  if (!trackWritten) return unwritten("track", *request_.track, trackFile_);
  if (!outputsWritten) return kExitOwnFailure;
  return failed_ > 0 ? kExitFailed : kExitPassed;
}

}  // namespace kavelsim
