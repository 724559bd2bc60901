/*
 * Carries out the parsed commands: results go to `out`, complaints and the closing summary of a
 * flight to `err`, and the return value is the exit code. run and render share runCommand, which
 * takes one Flight through reading, setting up, beginning, stepping and landing, in that order,
 * and stops early at a bad code. route checks a file, or each file of a folder, and flies the tow
 * only when the file is usable and a start is known; plan flies first and then writes what was
 * asked for. The code relies on the parser's checks, for instance that a latitude never comes
 * without its longitude.
 */
#include "sim/commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "sim/host/sim_root.h"
#include "sim/interface/crew_flow_document.h"
#include "sim/interface/known_names.h"
#include "sim/interface/panel_interface.h"
#include "sim/interface/recordings.h"
#include "sim/load/gauge_table.h"
#include "sim/os/file_io.h"
#include "sim/outputs/pictures/track_picture.h"
#include "sim/route/route_check.h"
#include "sim/route/plan.h"
#include "sim/route/route_flight.h"
#include "sim/scenario/words.h"

namespace kavelsim {
namespace {

// What `run` and `render` ask of a flight.
FlightRequest flightRequest(const Options& options) {
  FlightRequest request;
  request.module = options.module;
  request.simRoot = options.simRoot;
  request.inPlace = options.inPlace;
  request.keepFolder = options.keepFolder;
  request.trace = options.trace;
  request.traceFormat = options.traceFormat;
  request.allWrites = options.allWrites;
  request.track = options.track;
  // Filled by position, so the order here must match the members of OutputRequest. The fifth value
  // is true for a render; for a run, the gauge and the picture after it are empty and the tick is
  // 0.
  request.outputs = OutputRequest{options.timeline, false, options.report, options.audio,
                                  options.command == Options::Command::Render, options.gauge, options.at,
                                  options.picture, std::nullopt};
  return request;
}

// A render flies to the end of its tick and checks nothing; false, with the reason, when it cannot.
bool setUpRender(const Options& options, Flight& flight, std::ostream& err) {
  // A reference into the flight, so the changes below shorten the flight itself. They must come
  // after takeFile, which supplies the scenario, and before begin.
  Scenario& scenario = flight.scenario();
  // A tick past the end leaves the track whole: with 300 ticks and --at 500, min(300, 501) is 300.
  // For a gauge the same tick is refused below.
  if (options.gauge == kTrackPictureName) {
    // The track to the end of the run, or of tick `at`.
    if (options.atGiven) scenario.runTicks = std::min(scenario.runTicks, options.at + 1);
    scenario.expectations.clear();
    return true;
  }
  // The picture at the end of tick `at`.
  if (options.at >= scenario.runTicks) {
    // Ticks count from 0, so a run of 300 ticks ends with tick 299 and --at 300 is already too
    // far.
    err << "kavelsim: " << scenario.path << " runs " << scenario.runTicks << " ticks: there is no tick " << options.at
        << "\n";
    return false;
  }
  // The gauge must be in the module's table and, when the scenario lays out a panel, on that panel
  // too. An empty panel sets no limit beyond the table.
  if (flight.table().gauge(options.gauge) == nullptr ||
      (!scenario.panel.empty() &&
       std::find(scenario.panel.begin(), scenario.panel.end(), options.gauge) == scenario.panel.end())) {
    // Suggestions follow the same rule as the test: the panel, or the whole table when there is
    // none. The track is added only with the ground model on, because runCommand refuses it
    // otherwise.
    std::vector<std::string> placed = scenario.panel;
    if (placed.empty())
      for (const GaugeEntry& entry : flight.table().gauges) placed.push_back(entry.name);
    if (scenario.ground.on) placed.push_back(kTrackPictureName);
    err << "kavelsim: gauge '" << options.gauge << "' is not on the panel of " << scenario.path
        << didYouMean(nearestNames(options.gauge, placed), "'") << "\n";
    return false;
  }
  // Tick `at` must itself be flown, so even --at 0 needs a run of one tick.
  scenario.runTicks = options.at + 1;
  scenario.expectations.clear();
  return true;
}

// The usual mistakes with --sim-root: a file, or the simulator's gauges/ folder rather than its main
// folder. Empty when the folder may be the one meant (or is yet to be made, with --in-place).
std::string simRootMistake(const std::string& given) {
  std::error_code error;
  const std::filesystem::path path(given);
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Only an existing path that is no folder counts as a mistake here. One that does not exist, or
  // cannot be looked at, goes through.
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status))
    return "--sim-root names the simulator's main folder; " + given + " is a file";
  std::string last = path.lexically_normal().filename().string();
  // With a slash at the end, as in "sim/gauges/", the last part of the path is empty and the
  // folder's name is found one step up.
  if (last.empty()) last = path.lexically_normal().parent_path().filename().string();
  std::string lower;
  for (const char c : last) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "gauges" || !std::filesystem::is_directory(status)) return {};
  // The name alone does not convict a folder: one of these must also be found below it. A main
  // folder that merely happens to be called "gauges" is let through.
  for (const char* inside : {"Kavel_cfg", "TUG", "Kavelsys.gau"})
    if (findBelow(path, inside))
      return "--sim-root names the simulator's main folder, the one that holds gauges/; " + given +
             " is its gauges folder (try --sim-root " +
             (path.lexically_normal().parent_path().empty() ? std::string(".") : path.lexically_normal().parent_path().string()) +
             ")";
  return {};
}

// Where the simulator folder stays, after the sentence that ends with "the simulator folder is": its
// path alone on the next line, so that a script can take it as it stands.
void sayKeptFolder(const Flight& flight, std::ostream& err) {
  const std::optional<SimRoot> kept = flight.keptFolder();
  // Writes nothing at all, not even a line end, so a caller whose sentence is still open must
  // finish it when no folder was kept.
  if (!kept) return;
  err << (kept->temporary ? " kept at" : "") << "\n" << kept->path.string() << "\n";
  if (kept->source) err << "kavelsim: the folder of --sim-root, " << kept->source->string() << ", is as it was\n";
}

}  // namespace

int runCommand(const Options& options, std::ostream& out, std::ostream& err, RunWatcher* watcher) {
  // Looked at before the Flight is made, so a wrong folder ends the command before the scenario is
  // read.
  if (options.simRoot) {
    if (const std::string mistake = simRootMistake(*options.simRoot); !mistake.empty()) {
      err << "kavelsim: " << mistake << "\n";
      return kExitBadInput;
    }
  }
  Flight flight(flightRequest(options), out);
  if (const int code = flight.takeFile(options.scenario, err); code != kExitPassed) return code;
  const Scenario& scenario = flight.scenario();
  if (watcher != nullptr) flight.watch(*watcher);
  const bool render = options.command == Options::Command::Render;
  const bool renderTrack = render && options.gauge == kTrackPictureName;
  // `scenario` is the flight's own, filled by takeFile, so this test cannot be moved above that
  // call.
  if ((options.track || renderTrack) && !scenario.ground.on) {
    err << "kavelsim: " << (renderTrack ? "the track" : "--track") << " needs the ground model: " << scenario.path
        << " has no 'ground on'\n";
    return kExitBadInput;
  }
  // Must come before the watcher hears the run's length, because a render may shorten it.
  // `scenario` refers to the same object, so the next line sees the new value.
  if (render && !setUpRender(options, flight, err)) return kExitBadInput;
  if (watcher != nullptr) watcher->runLength(scenario.runTicks, scenario.clock.rate);
  if (const int code = flight.begin(err); code != kExitPassed) return code;
  flight.stepToEnd();
  const int code = flight.land(err);
  // A failing run names its folder, whichever it is; another names the temporary one it kept.
  const bool kept = flight.keptFolder() && flight.keptFolder()->temporary;
  if (code == kExitFailed) {
    err << "kavelsim: " << flight.failed() << " of " << flight.expectations() << " expectations failed; the simulator folder is";
    // With no folder left, the sentence is finished here and the call below adds nothing.
    if (!flight.keptFolder()) err << " removed (--keep-folder never)\n";
    sayKeptFolder(flight, err);
    return code;
  }
  // Neither passed nor failed expectations: the flight went wrong in some other way. Only a
  // temporary folder is named, and the code is passed on unchanged.
  if (code != kExitPassed) {
    if (kept) {
      err << "kavelsim: the simulator folder is";
      sayKeptFolder(flight, err);
    }
    return code;
  }
  if (render) {
    // A render checks nothing: it says what it drew.
    const std::string drawn =
        !renderTrack ? options.gauge + " at the end of tick " + std::to_string(options.at)
                     : "the ground model's track to the end of " +
                           (options.atGiven ? "tick " + std::to_string(scenario.runTicks - 1) : std::string("the run"));
    // For the track the tick named is the last one flown, not the one asked for: --at 500 on a run
    // of 300 ticks reads "tick 299". The line stays open for the folder clause below.
    err << "kavelsim: " << scenario.path << ": " << drawn << " drawn into " << options.picture;
  } else {
    const std::size_t total = flight.expectations();
    err << "kavelsim: " << scenario.path << ": " << scenario.runTicks << " ticks, " << total
        << (total == 1 ? " expectation holds" : " expectations hold");
  }
  if (kept) {
    err << "; the simulator folder is";
    sayKeptFolder(flight, err);
  } else {
    err << "\n";
  }
  return kExitPassed;
}

int recordingsCommand(std::ostream& out) {
  for (const Recording& recording : recordings()) {
    std::string path = recordingPath(recording);
    // Paths are printed with forward slashes, followed by a tab and the words, one recording to a
    // line.
    std::replace(path.begin(), path.end(), '\\', '/');
    out << path << "\t" << recording.words << "\n";
  }
  return kExitPassed;
}

int gaugesCommand(const Options& options, std::ostream& out, std::ostream& err) {
  // loadModule is given `err` for what it has to say, so a failure adds no message here, only the
  // exit code.
  const std::optional<Module> module = loadModule(resolveModulePath(options.module), err);
  if (!module) return kExitNoModule;
  printGaugeTable(out, module->table);
  return kExitPassed;
}

namespace {

// A folder's files, or a file and the other files of its folder: what the module would list together.
bool isFolder(const std::string& path) {
  // A path that does not exist counts as no folder, so routeCommand goes on to check it as a file
  // and reports there that it cannot be read.
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::vector<std::string> folderOf(const std::string& path) {
  // A bare "a.dat" has an empty parent path, which stands for the current folder.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return listedRouteFiles(folder.empty() ? std::string(".") : folder.string());
}

void printOverlaps(std::ostream& out, const std::vector<std::string>& listed, const std::optional<kavel::tug::Position>& near) {
  for (const std::string& warning : overlapWarnings(listed, near)) out << "warning: " << warning << "\n";
}

int routeFolderCommand(const Options& options, const std::optional<kavel::tug::Position>& near, std::ostream& out,
                       std::ostream& err) {
  // --push, --from and --module need no mention: the parser accepts them for route only together
  // with --fly.
  if (options.fly || options.svg) {
    err << "kavelsim: " << options.routeFile << " is a folder: --fly and --svg take one route file\n";
    return kExitBadInput;
  }
  const std::vector<std::string> listed = listedRouteFiles(options.routeFile);
  out << "folder " << options.routeFile << ": " << listed.size()
      << " route files, in the order the module lists them (names compared without case)\n";
  bool anyTaken = false;
  for (const std::string& path : listed) {
    const RouteCheck check = checkRoute(path, near);
    printRouteCheck(out, path, check);
    // The check is made and printed before this line, so every file is reported even after one has
    // been taken.
    anyTaken = anyTaken || check.taken();
  }
  printOverlaps(out, listed, near);
  out.flush();
  // One file the module would take is enough to pass. A folder without route files gives
  // kExitFailed.
  return anyTaken ? kExitPassed : kExitFailed;
}

}  // namespace

int routeCommand(const Options& options, std::ostream& out, std::ostream& err) {
  std::optional<kavel::tug::Position> near;
  if (options.nearLatitude)
    near = kavel::tug::Position{static_cast<float>(*options.nearLatitude), static_cast<float>(*options.nearLongitude)};
  if (isFolder(options.routeFile)) return routeFolderCommand(options, near, out, err);
  RouteCheck check = checkRoute(options.routeFile, near);
  if (!check.opened) {
    // The check says what kind of problem; the file opened again says the system's words for it.
    const InputFile again(options.routeFile);
    // When the second opening succeeds there are no system words to quote, so the kind of problem
    // found by the check is used instead.
    const std::string reason = again ? problemWords(check.problem) : again.reason();
    err << "kavelsim: cannot read the route file " << options.routeFile << ": " << reason << "\n";
    return kExitBadInput;
  }
  // A flight starts where --from says, or at a place of the file's own; the check reads the file from
  // there, as the module will.
  std::optional<GroundPlace> from;
  // Filled by defaultFlightStart when the file offers no start, and printed further down as the
  // reason for not flying.
  std::string noStart;
  if (options.fly && check.usable) {
    from = options.fromLatitude ? GroundPlace{*options.fromLatitude, *options.fromLongitude, *options.fromHeading}
                                : defaultFlightStart(check, noStart);
    // A position given with --near is kept for the check even when the flight starts elsewhere;
    // the start takes its place only when there was none. The report is printed after this, so it
    // shows the check that the flight is given.
    if (from && !near)
      check = checkRoute(options.routeFile, kavel::tug::Position{static_cast<float>(from->latitude),
                                                                   static_cast<float>(from->longitude)});
  }
  printRouteCheck(out, options.routeFile, check);
  // Uses the position held by the check: `near` stays empty when the place came from --from or
  // from the file.
  printOverlaps(out, folderOf(options.routeFile), check.near);
  std::optional<RouteFlights> flights;
  if (options.fly && !check.usable) out << "no flight: the module passes over this file\n";
  if (options.fly && check.usable && !from) out << "no flight: " << noStart << "; --from LAT LON heading H gives a start\n";
  if (from) {
    // What has been reported so far goes out before the flight, which may write to `err` or end
    // the command.
    out.flush();
    std::vector<Push> pushes(std::begin(kEveryPush), std::end(kEveryPush));
    // Without --push every push is flown. The dereference relies on the parser having accepted
    // only names that pushNamed knows.
    if (options.push) pushes = {*pushNamed(*options.push)};
    // emplace() makes the empty result that flyRoute fills. After a code other than kExitPassed
    // the command ends here, so no flights are printed and no drawing is written.
    if (const int code = flyRoute(options.routeFile, check, *from, pushes, options.module, flights.emplace(), err);
        code != kExitPassed)
      return code;
    printRouteFlights(out, *flights);
  }
  if (options.svg) {
    OutputFile svg(*options.svg);
    // The drawing is made with or without a flight; with none, the list of tows is empty.
    if (svg) drawRouteSvg(svg.stream(), check, flights ? flights->drawn() : std::vector<FlownTow>{});
    if (!svg || !svg.commit()) {
      err << "kavelsim: cannot write the drawing " << *options.svg << ": " << svg.reason() << "\n";
      return kExitOwnFailure;
    }
  }
  out.flush();
  // Without --fly there is nothing to arrive, so the check alone decides. With --fly but no
  // flight, for want of a start, this is false and the command gives kExitFailed.
  const bool arrived = !options.fly || (flights && flights->allArrived());
  return check.taken() && arrived ? kExitPassed : kExitFailed;
}

int planCommand(const Options& options, std::ostream& out, std::ostream& err) {
  FileProblem unread = FileProblem::None;
  const std::optional<std::string> bytes = readWholeFile(options.planFile, &unread);
  if (!bytes) {
    err << "kavelsim: cannot read the plan " << options.planFile << ": " << problemWords(unread) << "\n";
    return kExitBadInput;
  }
  // The last argument tells flyPlan whether a drawing is wanted at all.
  const PlanFlight flight = flyPlan(*bytes, options.module, options.svg.has_value());
  err << flight.errors;
  // A plan that fails still has its files written below, like one that passes; any other code ends
  // the command with only the errors shown.
  if (flight.exitCode != kExitPassed && flight.exitCode != kExitFailed) return flight.exitCode;
  // The order matters when several outputs are "-": they follow one another on `out` in this
  // order, with the verdict last.
  const std::pair<const std::optional<std::string>*, const std::string*> outputs[] = {
      {&options.routeOut, &flight.route}, {&options.track, &flight.track}, {&options.trace, &flight.trace},
      {&options.scenarioOut, &flight.scenario}, {&options.svg, &flight.svg}};
  for (const auto& [path, bytesOut] : outputs) {
    if (!*path) continue;
    if (**path == "-") {
      out << *bytesOut;
      continue;
    }
    OutputFile file(**path);
    if (file) file.stream() << *bytesOut;
    // Opening and committing must both succeed. Outputs earlier in the list have been written by
    // then and are left in place.
    if (!file || !file.commit()) {
      err << "kavelsim: cannot write " << **path << "\n";
      return kExitOwnFailure;
    }
  }
  out << flight.verdict;
  out.flush();
  // A failed write to `out` replaces the flight's own code, so a caller does not take lost output
  // for a result.
  return out ? flight.exitCode : kExitOwnFailure;
}

int interfaceCommand(const Options& options, std::ostream& out, std::ostream& err) {
  switch (options.interfacePart) {
    case Options::InterfacePart::Reference: printPanelInterface(out); break;
    case Options::InterfacePart::StateFile: printDefaultStateFile(out); break;
    case Options::InterfacePart::CrewFlow: printCrewFlow(out); break;
    case Options::InterfacePart::Recordings:
      // A false return means the name is no recording folder. The parser does not check it, so
      // this is where a wrong one is reported.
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
