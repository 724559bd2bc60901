#include "sim/commands.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "sim/interface/crew_flow_document.h"
#include "sim/interface/known_names.h"
#include "sim/interface/panel_interface.h"
#include "sim/interface/recordings.h"
#include "sim/load/gauge_table.h"
#include "sim/os/file_io.h"
#include "sim/outputs/track_picture.h"
#include "sim/route/route_check.h"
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
  request.trace = options.trace;
  request.traceFormat = options.traceFormat;
  request.allWrites = options.allWrites;
  request.track = options.track;
  request.outputs = OutputRequest{options.timeline, false, options.report, options.audio,
                                  options.command == Options::Command::Render, options.gauge, options.at,
                                  options.picture, std::nullopt};
  return request;
}

// A render flies to the end of its tick and checks nothing; false, with the reason, when it cannot.
bool setUpRender(const Options& options, Flight& flight, std::ostream& err) {
  Scenario& scenario = flight.scenario();
  if (options.gauge == kTrackPictureName) {
    // The track to the end of the run, or of tick `at`.
    if (options.atGiven) scenario.runTicks = std::min(scenario.runTicks, options.at + 1);
    scenario.expectations.clear();
    return true;
  }
  // The picture at the end of tick `at`.
  if (options.at >= scenario.runTicks) {
    err << "kavelsim: " << scenario.path << " runs " << scenario.runTicks << " ticks: there is no tick " << options.at
        << "\n";
    return false;
  }
  if (flight.table().gauge(options.gauge) == nullptr ||
      (!scenario.panel.empty() &&
       std::find(scenario.panel.begin(), scenario.panel.end(), options.gauge) == scenario.panel.end())) {
    std::vector<std::string> placed = scenario.panel;
    if (placed.empty())
      for (const GaugeEntry& entry : flight.table().gauges) placed.push_back(entry.name);
    if (scenario.ground.on) placed.push_back(kTrackPictureName);
    err << "kavelsim: gauge '" << options.gauge << "' is not on the panel of " << scenario.path
        << didYouMean(nearestNames(options.gauge, placed), "'") << "\n";
    return false;
  }
  scenario.runTicks = options.at + 1;
  scenario.expectations.clear();
  return true;
}

}  // namespace

int runCommand(const Options& options, std::ostream& out, std::ostream& err, RunWatcher* watcher) {
  Flight flight(flightRequest(options), out);
  if (const int code = flight.takeFile(options.scenario, err); code != kExitPassed) return code;
  const Scenario& scenario = flight.scenario();
  if (watcher != nullptr) flight.watch(*watcher);
  const bool render = options.command == Options::Command::Render;
  const bool renderTrack = render && options.gauge == kTrackPictureName;
  if ((options.track || renderTrack) && !scenario.ground.on) {
    err << "kavelsim: " << (renderTrack ? "the track" : "--track") << " needs the ground model: " << scenario.path
        << " has no 'ground on'\n";
    return kExitBadInput;
  }
  if (render && !setUpRender(options, flight, err)) return kExitBadInput;
  if (watcher != nullptr) watcher->runLength(scenario.runTicks, scenario.clock.rate);
  if (const int code = flight.begin(err); code != kExitPassed) return code;
  flight.stepToEnd();
  const int code = flight.land(err);
  if (code == kExitFailed) {
    err << "kavelsim: " << flight.failed() << " of " << flight.expectations()
        << " expectations failed; the simulator folder is " << flight.keptFolderWords() << "\n";
    return code;
  }
  if (code != kExitPassed) return code;
  if (render) {
    // A render checks nothing: it says what it drew.
    const std::string drawn =
        !renderTrack ? options.gauge + " at the end of tick " + std::to_string(options.at)
                     : "the ground model's track to the end of " +
                           (options.atGiven ? "tick " + std::to_string(scenario.runTicks - 1) : std::string("the run"));
    err << "kavelsim: " << scenario.path << ": " << drawn << " drawn into " << options.picture << "\n";
    return kExitPassed;
  }
  const std::size_t total = flight.expectations();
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
  const std::optional<Module> module = loadModule(resolveModulePath(options.module), err);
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
    if (const int code = flyRoute(options.routeFile, check, *from, options.module, flight.emplace(), err);
        code != kExitPassed)
      return code;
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
