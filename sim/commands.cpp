#include "sim/commands.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "sim/expect/expectations.h"
#include "sim/ground/ground_model.h"
#include "sim/expect/failure_lines.h"
#include "sim/host/sim_root.h"
#include "sim/host/simulation.h"
#include "sim/interface/crew_flow_document.h"
#include "sim/interface/known_names.h"
#include "sim/interface/panel_interface.h"
#include "sim/interface/recordings.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/os/file_io.h"
#include "sim/os/folders.h"
#include "sim/outputs/pictures/track_picture.h"
#include "sim/outputs/run_outputs.h"
#include "sim/outputs/words/track_file.h"
#include "sim/route/route_check.h"
#include "sim/route/route_flight.h"
#include "sim/scenario/checks.h"
#include "sim/scenario/clock.h"
#include "sim/scenario/numbers.h"
#include "sim/scenario/parser.h"
#include "sim/scenario/words.h"
#include "sim/trace/trace.h"

namespace kavelsim {
namespace {

constexpr char kModuleFileName[] = "Kavelsys.gau";

// The module of --module, or the Kavelsys.gau next to the kavelsim program; always absolute, so
// that neither a change of folder nor the loader's search path changes which file is loaded.
std::string modulePath(const Options& options) {
  std::error_code code;
  if (options.module) return absolutePath(*options.module, code).string();
  const std::filesystem::path program = runningExecutablePath();
  if (program.empty()) return absolutePath(kModuleFileName, code).string();
  return (program.parent_path() / kModuleFileName).string();
}

std::ostream& quiet() {
  static std::ostringstream discarded;
  discarded.str({});
  return discarded;
}

// The one file the module writes in the simulator folder, as it was before a run (or missing).
struct StateFileCopy {
  std::string path;  // as the module's calls find it
  std::optional<std::string> content;
};

StateFileCopy copyStateFile() {
  StateFileCopy copy;
  copy.path = resolveSimulatorPath(stateFilePath());
  if (pathKind(copy.path) == PathKind::File) copy.content = readWholeFile(copy.path);
  return copy;
}

bool restoreStateFile(const StateFileCopy& copy) {
  if (copy.content) return writeWholeFile(copy.path, *copy.content);
  std::error_code error;
  std::filesystem::remove(copy.path, error);
  return !error;
}

// The trace lines of the failure reports: the scenario run again from the folder as the first run
// found it (the run is deterministic), the lines of the failed expectations gathered as it goes. It
// ends with the folder as the first run left it. False, with the reason, when it cannot run.
bool addFailureLines(const Options& options, const Scenario& scenario, const StateFileCopy& stateFile,
                     std::vector<ExpectationResult>& results, std::string& error) {
  if (!restoreStateFile(stateFile)) {
    error = "cannot put back " + stateFile.path + " for a second run";
    return false;
  }
  std::ostringstream loadError;
  std::optional<Module> module = loadModule(options, loadError);
  if (!module) {
    error = loadError.str();
    return false;
  }
  Trace trace;
  FailureLines lines(scenario, ExpectationChecker::needingLines(scenario, results));
  trace.attach(lines);
  {
    Simulation simulation(scenario, module->table, *module->loaded, trace);
    simulation.watch(lines);
    if (!simulation.run()) {
      error = "cannot make the IPC data module's window for a second run";
      return false;
    }
  }
  lines.addTo(results);
  return true;
}

}  // namespace

std::optional<Module> loadModule(const Options& options, std::ostream& err) {
  const std::string path = modulePath(options);
  std::string error;
  // The loader would wait on a FIFO in the module's place.
  if (const InputFile probe(path); probe.problem() == FileProblem::NotRegular) {
    err << "kavelsim: cannot load the module " << path << ": " << problemWords(probe.problem()) << "\n";
    return std::nullopt;
  }
  Module module;
  module.loaded = LoadedModule::load(path, error);
  if (!module.loaded) {
    err << "kavelsim: cannot load the module " << path << ": " << error << "\n";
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
  if (!shownInTrace(effect, false) || effect.kind() == EffectKind::Ground) return;
  arguments_.clear();
  Trace::appendArguments(arguments_, effect);
  consumer_.consume(EffectRecord{effect.tick, trace.sourceName(effect.source), kindName(effect.kind()), arguments_});
}

int runCommand(const Options& options, std::ostream& out, std::ostream& err) {
  FileProblem unread = FileProblem::None;
  const std::optional<std::string> text = readWholeFile(options.scenario, &unread);
  if (!text) {
    err << "kavelsim: cannot read the scenario " << options.scenario << ": " << problemWords(unread) << "\n";
    return kExitBadInput;
  }
  ScenarioReading reading = readScenario(*text, options.scenario);
  // A scenario with mistakes is reported whole: with the module's table at hand, its gauge names too.
  std::optional<Module> module = loadModule(options, reading.errors.empty() ? err : quiet());
  if (!module && reading.errors.empty()) return kExitNoModule;
  if (module) checkAgainstModule(reading.scenario, module->table, reading.errors, reading.warnings);
  printScenarioProblems(options.scenario, reading, err);
  if (!reading.errors.empty()) return kExitBadInput;
  Scenario& scenario = reading.scenario;
  const bool renderTrack = options.command == Options::Command::Render && options.gauge == kTrackPictureName;
  if ((options.track || renderTrack) && !scenario.ground.on) {
    err << "kavelsim: " << (renderTrack ? "the track" : "--track") << " needs the ground model: " << scenario.path
        << " has no 'ground on'\n";
    return kExitBadInput;
  }
  if (renderTrack) {
    // The track to the end of the run, or of tick `at`; nothing is expected of it.
    if (options.atGiven) scenario.runTicks = std::min(scenario.runTicks, options.at + 1);
    scenario.expectations.clear();
  } else if (options.command == Options::Command::Render) {
    // The picture at the end of tick `at`: the run stops after it, and nothing is expected of it.
    if (options.at >= scenario.runTicks) {
      err << "kavelsim: " << scenario.path << " runs " << scenario.runTicks << " ticks: there is no tick " << options.at
          << "\n";
      return kExitBadInput;
    }
    if (module->table.gauge(options.gauge) == nullptr ||
        (!scenario.panel.empty() &&
         std::find(scenario.panel.begin(), scenario.panel.end(), options.gauge) == scenario.panel.end())) {
      std::vector<std::string> placed = scenario.panel;
      if (placed.empty())
        for (const GaugeEntry& entry : module->table.gauges) placed.push_back(entry.name);
      if (scenario.ground.on) placed.push_back(kTrackPictureName);
      err << "kavelsim: gauge '" << options.gauge << "' is not on the panel of " << scenario.path
          << didYouMean(nearestNames(options.gauge, placed), "'") << "\n";
      return kExitBadInput;
    }
    scenario.runTicks = options.at + 1;
    scenario.expectations.clear();
  }

  // Paths of the command line are taken against the folder kavelsim was started in.
  std::optional<OutputFile> traceFile;
  std::ostream* traceOut = nullptr;
  if (options.trace) {
    if (*options.trace == "-") {
      traceOut = &out;
    } else {
      traceFile.emplace(*options.trace);
      if (!*traceFile) {
        err << "kavelsim: cannot write the trace " << *options.trace << "\n";
        return kExitOwnFailure;
      }
      traceOut = &traceFile->stream();
    }
  }

  std::optional<OutputFile> trackFile;
  if (options.track) {
    trackFile.emplace(*options.track);
    if (!*trackFile) {
      err << "kavelsim: cannot write the track " << *options.track << "\n";
      return kExitOwnFailure;
    }
  }

  std::string error;
  const std::optional<SimRoot> root = makeSimRoot(options.simRoot, options.inPlace, error);
  // A folder the command line names is the user's; the temporary one is kavelsim's own.
  const int folderFailure = options.simRoot ? kExitBadInput : kExitOwnFailure;
  if (!root) {
    err << "kavelsim: " << error << "\n";
    return folderFailure;
  }
  useScratchFolder(root->temporary);
  std::error_code code;
  const std::filesystem::path startFolder = currentFolder(code);
  enterFolder(root->path, code);
  if (code) {
    err << "kavelsim: cannot enter the simulator folder " << root->path.string() << ": " << code.message() << "\n";
    removeSimRoot(*root);
    return folderFailure;
  }
  const auto leave = [&] {
    std::error_code ignored;
    enterFolder(startFolder, ignored);
  };
  if (const std::string problem = writeScenarioFiles(scenario); !problem.empty()) {
    err << problem << "\n";
    leave();
    removeSimRoot(*root);
    return kExitBadInput;
  }

  // A failure report's trace lines come from a second run (failure_lines.h), which must see what this
  // one sees: the same clock, and the cockpit state file as it is now. Where the module cannot be
  // loaded afresh for it (linked into the program), they are gathered in this run.
  if (scenario.realClock) {
    scenario.clock.start = realClockNow();
    scenario.realClock = false;
  }
  const bool secondRun = LoadedModule::loadsAfresh();
  const StateFileCopy stateFile = secondRun ? copyStateFile() : StateFileCopy{};
  std::optional<FailureLines> lines;

  Trace trace;
  std::optional<TraceWriter> writer;
  if (traceOut != nullptr) {
    writer.emplace(*traceOut, options.traceFormat, options.allWrites);
    trace.attach(*writer);
  }
  ExpectationChecker checker(scenario);
  trace.attach(checker);
  if (!secondRun) {
    lines.emplace(scenario, ExpectationChecker::needingLines(scenario));
    trace.attach(*lines);
  }
  const OutputRequest wantedOutputs{options.timeline, options.report, options.audio,
                                    options.command == Options::Command::Render, options.gauge, options.at,
                                    options.picture, root->source};
  RunOutputs outputs(wantedOutputs, scenario, startFolder);
  RecordFeed feed(outputs);
  if (outputs.wanted()) trace.attach(feed);
  std::optional<GroundModel> ground;
  std::optional<TrackFile> track;
  if (scenario.ground.on) {
    ground.emplace(scenario, trace);
    checker.watchGround(*ground);
    outputs.watchGround(*ground);
    if (options.track) ground->observe(track.emplace(trackFile->stream(), scenario.clock.rate));
  }
  {
    Simulation simulation(scenario, module->table, *module->loaded, trace);
    simulation.watch(checker);
    if (ground) ground->attach(trace, simulation);
    if (lines) simulation.watch(*lines);
    if (outputs.wanted()) simulation.watch(outputs);
    if (!simulation.run()) {
      err << "kavelsim: cannot make the IPC data module's window\n";
      leave();
      removeSimRoot(*root);
      return kExitOwnFailure;
    }
    outputs.drawPanel(module->table, module->loaded->path(), simulation.placed());
  }
  module.reset();  // unload: file expectations see what the module left behind

  // The trace is whole: it takes its place, whatever the expectations and the other outputs say.
  const bool traceWritten = (!writer || writer->finish()) && (!traceFile || traceFile->commit());
  const bool trackWritten = (!track || track->finish()) && (!trackFile || trackFile->commit());
  std::vector<ExpectationResult> results = checker.results();
  const std::vector<bool> needing = ExpectationChecker::needingLines(scenario, results);
  if (lines) {
    lines->addTo(results);
  } else if (std::find(needing.begin(), needing.end(), true) != needing.end()) {
    std::string problem;
    if (!addFailureLines(options, scenario, stateFile, results, problem))
      err << "kavelsim: the failures are shown without their nearest trace lines: " << problem << "\n";
  }
  const std::size_t failed = printFailures(err, scenario, results);
  const bool outputsWritten = outputs.finish(results, out, err);
  leave();
  if (!err) return kExitOwnFailure;  // the report did not reach its reader
  if (!traceWritten) {
    err << "kavelsim: the trace could not be written in full to " << *options.trace << "\n";
    return kExitOwnFailure;
  }
  if (!trackWritten) {
    err << "kavelsim: the track could not be written in full to " << *options.track << "\n";
    return kExitOwnFailure;
  }
  if (!outputsWritten) {
    if (failed == 0) removeSimRoot(*root);
    return kExitOwnFailure;
  }

  const std::size_t total = scenario.expectations.size();
  if (failed > 0) {
    err << "kavelsim: " << failed << " of " << total << " expectations failed; the simulator folder is "
        << (root->temporary ? "kept at " : "") << root->path.string()
        << (root->source ? " (" + root->source->string() + " is as it was)" : std::string()) << "\n";
    return kExitFailed;
  }
  removeSimRoot(*root);
  if (options.command == Options::Command::Render) {
    // A render checks nothing: it says what it drew.
    const std::string drawn =
        !renderTrack ? options.gauge + " at the end of tick " + std::to_string(options.at)
                     : "the ground model's track to the end of " +
                           (options.atGiven ? "tick " + std::to_string(scenario.runTicks - 1) : std::string("the run"));
    err << "kavelsim: " << scenario.path << ": " << drawn << " drawn into " << options.picture << "\n";
    return kExitPassed;
  }
  err << "kavelsim: " << scenario.path << ": " << scenario.runTicks << " ticks, " << total
      << (total == 1 ? " expectation holds" : " expectations hold") << "\n";
  return kExitPassed;
}

int recordingsCommand(std::ostream& out) {
  for (const Recording& recording : recordings()) {
    std::string path = recordingPath(recording);
    std::replace(path.begin(), path.end(), '\\', '/');
    out << path << "\t" << recording.words << "\n";
  }
  return kExitPassed;
}

int gaugesCommand(const Options& options, std::ostream& out, std::ostream& err) {
  const std::optional<Module> module = loadModule(options, err);
  if (!module) return kExitNoModule;
  printGaugeTable(out, module->table);
  return kExitPassed;
}

int routeCommand(const Options& options, std::ostream& out, std::ostream& err) {
  std::optional<kavel::tug::Position> near;
  if (options.nearLatitude)
    near = kavel::tug::Position{static_cast<float>(*options.nearLatitude), static_cast<float>(*options.nearLongitude)};
  RouteCheck check = checkRoute(options.routeFile, near);
  if (!check.opened) {
    err << "kavelsim: cannot read the route file " << options.routeFile
        << (check.problem != FileProblem::None ? std::string(": ") + problemWords(check.problem) : std::string()) << "\n";
    return kExitBadInput;
  }
  // A flight starts where --from says, or at a place of the file's own; the check reads the file from
  // there, as the module will.
  std::optional<GroundPlace> from;
  if (options.fly && check.usable) {
    from = options.fromLatitude ? GroundPlace{*options.fromLatitude, *options.fromLongitude, *options.fromHeading}
                                : defaultFlightStart(check);
    if (!near)
      check = checkRoute(options.routeFile, kavel::tug::Position{static_cast<float>(from->latitude),
                                                                   static_cast<float>(from->longitude)});
  }
  printRouteCheck(out, options.routeFile, check);
  std::optional<RouteFlight> flight;
  if (options.fly && !check.usable) out << "no flight: the module passes over this file\n";
  if (from) {
    out.flush();
    std::optional<Module> module = loadModule(options, err);
    if (!module) return kExitNoModule;
    std::string error;
    flight = flyRoute(options.routeFile, check, *from, module->table, *module->loaded, error);
    if (!flight) {
      err << "kavelsim: " << error << "\n";
      return kExitOwnFailure;
    }
    printRouteFlight(out, check, *flight);
  }
  if (options.svg) {
    OutputFile svg(*options.svg);
    if (svg) drawRouteSvg(svg.stream(), check, flight ? flight->path : std::vector<FlownPoint>{});
    if (!svg || !svg.commit()) {
      err << "kavelsim: cannot write the drawing " << *options.svg << "\n";
      return kExitOwnFailure;
    }
  }
  out.flush();
  const bool arrived = !options.fly || (flight && flight->arrival.tick >= 0);
  return check.taken() && arrived ? kExitPassed : kExitFailed;
}

int interfaceCommand(const Options& options, std::ostream& out, std::ostream& err) {
  switch (options.interfacePart) {
    case Options::InterfacePart::Reference: printPanelInterface(out); break;
    case Options::InterfacePart::StateFile: printDefaultStateFile(out); break;
    case Options::InterfacePart::CrewFlow: printCrewFlow(out); break;
    case Options::InterfacePart::Recordings:
      if (!printRecordingList(out, options.recordingFolder)) {
        err << "kavelsim: no recording folder '" << options.recordingFolder << "' (the folders are sound, crew and stewardess)\n";
        return kExitBadInput;
      }
      break;
  }
  out.flush();
  return out ? kExitPassed : kExitOwnFailure;
}

}  // namespace kavelsim
