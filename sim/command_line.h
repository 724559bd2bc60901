// kavelsim's command line:
//   kavelsim run FILE.scn [--trace FILE|-] [--trace-format text|jsonl] [--sim-root DIR [--in-place]]
//                         [--module PATH] [--all-writes] [--timeline FILE|-] [--report FILE.html]
//                         [--audio FILE.wav] [--track FILE.csv] [--keep-folder failed|always|never]
//   kavelsim render FILE.scn GAUGE --at TICK OUT.png [--sim-root DIR [--in-place]] [--module PATH]
//                         [--keep-folder failed|always|never]
//   kavelsim render FILE.scn track [--at TICK] OUT.png [--sim-root DIR [--in-place]] [--module PATH]
//   kavelsim gauges [--module PATH]
//   kavelsim recordings
//   kavelsim interface [--state-file | --recordings sound|crew|stewardess | --crew-flow]
//   kavelsim route FILE.dat|FOLDER [--near LAT LON] [--svg OUT.svg]
//                           [--fly [--push back|left|right|forward] [--from LAT LON heading H] [--module PATH]]
//   kavelsim plan FILE.json [--route-out F] [--track F] [--trace F] [--scenario-out F] [--svg F] [--module PATH]
#ifndef KAVELSIM_COMMAND_LINE_H
#define KAVELSIM_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/host/sim_root.h"
#include "sim/trace/trace.h"

namespace kavelsim {

struct Options {
  enum class Command { Run, Render, Gauges, Interface, Route, Plan, Recordings, Help, Version };
  Command command = Command::Help;
  std::string helpFor;  // help: the command whose usage to show (`kavelsim run --help`), or every one
  // interface: the reference, Kavel.ini's defaults, one folder's list of recordings, or the crew's flow.
  enum class InterfacePart { Reference, StateFile, Recordings, CrewFlow };
  InterfacePart interfacePart = InterfacePart::Reference;
  std::string recordingFolder;
  // route: the file, the aircraft position in degrees, the drawing.
  std::string routeFile;
  std::optional<double> nearLatitude;
  std::optional<double> nearLongitude;
  std::optional<std::string> svg;
  // route --fly: the tow flown in the ground model, from --from (degrees) or a place of the file's own.
  bool fly = false;
  std::optional<double> fromLatitude;
  std::optional<double> fromLongitude;
  std::optional<double> fromHeading;
  std::optional<std::string> push;  // --push back|left|right|forward: that one alone
  // plan: the plan, the route file and the scenario written (with --trace, --track and --svg above).
  std::string planFile;
  std::optional<std::string> routeOut;
  std::optional<std::string> scenarioOut;
  std::string scenario;
  std::optional<std::string> trace;  // "-" for standard output
  TraceFormat traceFormat = TraceFormat::Text;
  std::optional<std::string> simRoot;
  bool inPlace = false;  // run in the --sim-root folder itself rather than in a copy of what the module reads
  KeepFolder keepFolder = KeepFolder::Failed;  // which temporary simulator folders stay after the run
  std::optional<std::string> module;
  bool allWrites = false;
  std::optional<std::string> timeline;  // "-" for standard output
  std::optional<std::string> report;
  std::optional<std::string> audio;
  std::optional<std::string> track;  // the ground model's track, CSV
  // render: the gauge, the tick and the picture file
  std::string gauge;
  std::int64_t at = 0;
  bool atGiven = false;
  std::string picture;
};

struct CommandLineError {
  std::string message;
  std::string command;  // the command the mistake belongs to, when it was read: its usage is the one shown
};

// The arguments after the program name.
std::variant<Options, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments);

// Every command's usage, or one command's ("run", "render", ...); the exit codes after it.
const char* usageText();
std::string usageText(const std::string& command);
// "kavelsim 1.1.0 (native build)" or "(Windows build)", or "(panel page)".
std::string versionText();

}  // namespace kavelsim

#endif
