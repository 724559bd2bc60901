// kavelsim's command line:
//   kavelsim run FILE.scn [--trace FILE|-] [--trace-format text|jsonl] [--sim-root DIR] [--module PATH]
//                         [--all-writes]
//   kavelsim gauges [--module PATH]
//   kavelsim interface [--state-file | --recordings sound|crew|stewardess]
//   kavelsim route FILE.dat [--near LAT LON] [--svg OUT.svg]
#ifndef KAVELSIM_COMMAND_LINE_H
#define KAVELSIM_COMMAND_LINE_H

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/trace.h"

namespace kavelsim {

// 4: kavelsim itself failed (out of memory, a trace or report it could not write, a window or folder of
// its own it could not make), whatever the module and the scenario did.
enum ExitCode : int { kExitPassed = 0, kExitFailed = 1, kExitBadInput = 2, kExitNoModule = 3, kExitOwnFailure = 4 };

struct Options {
  enum class Command { Run, Gauges, Interface, Route, Help };
  Command command = Command::Help;
  // interface: the reference, Kavel.ini's defaults, or one folder's list of recordings.
  enum class InterfacePart { Reference, StateFile, Recordings };
  InterfacePart interfacePart = InterfacePart::Reference;
  std::string recordingFolder;
  // route: the file, the aircraft position in degrees, the drawing.
  std::string routeFile;
  std::optional<double> nearLatitude;
  std::optional<double> nearLongitude;
  std::optional<std::string> svg;
  std::string scenario;
  std::optional<std::string> trace;  // "-" for standard output
  TraceFormat traceFormat = TraceFormat::Text;
  std::optional<std::string> simRoot;
  std::optional<std::string> module;
  bool allWrites = false;
};

struct CommandLineError {
  std::string message;
};

// The arguments after the program name.
std::variant<Options, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments);

const char* usageText();

}  // namespace kavelsim

#endif
