#include "sim/command_line.h"

#include <cmath>

#include "sim/scenario/numbers.h"
#include "sim/scenario/words.h"

namespace kavelsim {
namespace {

struct Failure {
  std::string message;
};

const std::vector<std::string> kCommands = {"run", "render", "gauges", "recordings", "interface", "route", "help"};

// The options a command takes, for the nearest spelling of a mistyped one.
std::vector<std::string> optionsOf(Options::Command command) {
  switch (command) {
    case Options::Command::Run:
      return {"--trace", "--trace-format", "--sim-root", "--in-place", "--module", "--all-writes", "--timeline",
              "--report", "--audio", "--track", "--keep-folder"};
    case Options::Command::Render: return {"--at", "--sim-root", "--in-place", "--module", "--keep-folder"};
    case Options::Command::Gauges: return {"--module"};
    case Options::Command::Interface: return {"--state-file", "--recordings", "--crew-flow"};
    case Options::Command::Route: return {"--near", "--svg", "--fly", "--from", "--module"};
    case Options::Command::Recordings:
    case Options::Command::Help: break;
  }
  return {};
}

class Arguments {
 public:
  explicit Arguments(const std::vector<std::string>& arguments) : arguments_(arguments) {}
  bool atEnd() const { return next_ >= arguments_.size(); }
  const std::string& take() { return arguments_[next_++]; }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

// "--name VALUE" or "--name=VALUE".
std::string optionValue(Arguments& arguments, const std::string& name, const std::optional<std::string>& inlineValue) {
  if (inlineValue) return *inlineValue;
  if (arguments.atEnd()) throw Failure{"option " + name + " needs a value"};
  return arguments.take();
}

// A latitude, a longitude or a heading in degrees after --near or --from.
double degrees(Arguments& arguments, const char* option, const char* what, double low = -360.0, double high = 360.0) {
  if (arguments.atEnd())
    throw Failure{std::string(option) +
                  (std::string(option) == "--near" ? " needs a latitude and a longitude in degrees"
                                                   : " needs a latitude, a longitude and heading H in degrees")};
  const std::string text = arguments.take();
  const std::optional<double> value = parseNumber(text);
  if (!value || !std::isfinite(*value) || *value < low || *value > high)
    throw Failure{std::string(option) + ": bad " + what + " '" + text + "' (degrees, from " + formatNumber(low) + " to " +
                  formatNumber(high) + ")"};
  return *value;
}

void setOnce(std::optional<std::string>& slot, const std::string& name, std::string value) {
  if (slot) throw Failure{"option " + name + " given twice"};
  slot = std::move(value);
}

Options parse(const std::vector<std::string>& list) {
  Arguments arguments(list);
  Options options;
  if (arguments.atEnd()) throw Failure{"no command"};
  const std::string command = arguments.take();
  if (command == "run") {
    options.command = Options::Command::Run;
  } else if (command == "render") {
    options.command = Options::Command::Render;
  } else if (command == "gauges") {
    options.command = Options::Command::Gauges;
  } else if (command == "recordings") {
    options.command = Options::Command::Recordings;
  } else if (command == "interface") {
    options.command = Options::Command::Interface;
  } else if (command == "route") {
    options.command = Options::Command::Route;
  } else if (command == "help" || command == "--help" || command == "-h") {
    options.command = Options::Command::Help;
    return options;
  } else {
    throw Failure{"unknown command '" + command + "'" + didYouMean(nearestNames(command, kCommands), "'")};
  }
  bool formatGiven = false;
  bool allWritesGiven = false;
  bool keepGiven = false;
  std::optional<std::string> scenario;
  std::vector<std::string> positional;
  std::optional<std::string> at;
  while (!arguments.atEnd()) {
    const std::string argument = arguments.take();
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0 || argument == "--") {
      if (options.command == Options::Command::Route && options.routeFile.empty()) {
        options.routeFile = argument;
        continue;
      }
      if (options.command == Options::Command::Render) {
        positional.push_back(argument);
        continue;
      }
      if (options.command != Options::Command::Run) throw Failure{"unexpected argument '" + argument + "'"};
      if (scenario) throw Failure{"a second scenario file '" + argument + "'"};
      scenario = argument;
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::optional<std::string> inlineValue =
        equals == std::string::npos ? std::nullopt : std::optional<std::string>(argument.substr(equals + 1));
    const bool forRun = options.command == Options::Command::Run;
    const bool forRender = options.command == Options::Command::Render;
    const bool forInterface = options.command == Options::Command::Interface;
    const bool forRoute = options.command == Options::Command::Route;
    if (forRoute && name == "--near" && !inlineValue) {
      if (options.nearLatitude) throw Failure{"option --near given twice"};
      options.nearLatitude = degrees(arguments, "--near", "latitude");
      options.nearLongitude = degrees(arguments, "--near", "longitude");
    } else if (forRoute && name == "--fly" && !inlineValue) {
      if (options.fly) throw Failure{"option --fly given twice"};
      options.fly = true;
    } else if (forRoute && name == "--from" && !inlineValue) {
      if (options.fromLatitude) throw Failure{"option --from given twice"};
      options.fromLatitude = degrees(arguments, "--from", "latitude", -90.0, 90.0);
      options.fromLongitude = degrees(arguments, "--from", "longitude", -180.0, 180.0);
      if (arguments.atEnd() || arguments.take() != "heading")
        throw Failure{"--from needs a latitude, a longitude and heading H in degrees"};
      options.fromHeading = degrees(arguments, "--from", "heading", 0.0, 360.0);
    } else if (forRoute && name == "--svg") {
      setOnce(options.svg, name, optionValue(arguments, name, inlineValue));
    } else if (forInterface && (name == "--state-file" || name == "--recordings" || name == "--crew-flow")) {
      if (options.interfacePart != Options::InterfacePart::Reference)
        throw Failure{"interface takes one of --state-file, --recordings and --crew-flow"};
      if (name == "--state-file" || name == "--crew-flow") {
        if (inlineValue) throw Failure{"option " + name + " takes no value"};
        options.interfacePart =
            name == "--state-file" ? Options::InterfacePart::StateFile : Options::InterfacePart::CrewFlow;
      } else {
        options.interfacePart = Options::InterfacePart::Recordings;
        options.recordingFolder = optionValue(arguments, name, inlineValue);
      }
    } else if (!forInterface && options.command != Options::Command::Recordings && name == "--module") {
      setOnce(options.module, name, optionValue(arguments, name, inlineValue));
    } else if ((forRun || forRender) && name == "--sim-root") {
      setOnce(options.simRoot, name, optionValue(arguments, name, inlineValue));
    } else if ((forRun || forRender) && name == "--in-place" && !inlineValue) {
      if (options.inPlace) throw Failure{"option --in-place given twice"};
      options.inPlace = true;
    } else if ((forRun || forRender) && name == "--keep-folder") {
      if (keepGiven) throw Failure{"option --keep-folder given twice"};
      keepGiven = true;
      const std::string keep = optionValue(arguments, name, inlineValue);
      if (keep == "failed") {
        options.keepFolder = KeepFolder::Failed;
      } else if (keep == "always") {
        options.keepFolder = KeepFolder::Always;
      } else if (keep == "never") {
        options.keepFolder = KeepFolder::Never;
      } else {
        throw Failure{"--keep-folder is failed, always or never, not '" + keep + "'" +
                      didYouMean(nearestNames(keep, {"failed", "always", "never"}), "'")};
      }
    } else if (forRender && name == "--at") {
      setOnce(at, name, optionValue(arguments, name, inlineValue));
    } else if (forRun && name == "--timeline") {
      setOnce(options.timeline, name, optionValue(arguments, name, inlineValue));
    } else if (forRun && name == "--report") {
      setOnce(options.report, name, optionValue(arguments, name, inlineValue));
    } else if (forRun && name == "--audio") {
      setOnce(options.audio, name, optionValue(arguments, name, inlineValue));
    } else if (forRun && name == "--track") {
      setOnce(options.track, name, optionValue(arguments, name, inlineValue));
    } else if (forRun && name == "--trace") {
      setOnce(options.trace, name, optionValue(arguments, name, inlineValue));
    } else if (forRun && name == "--trace-format") {
      if (formatGiven) throw Failure{"option --trace-format given twice"};
      formatGiven = true;
      const std::string format = optionValue(arguments, name, inlineValue);
      if (format == "text") {
        options.traceFormat = TraceFormat::Text;
      } else if (format == "jsonl") {
        options.traceFormat = TraceFormat::Jsonl;
      } else {
        throw Failure{"--trace-format is text or jsonl, not '" + format + "'"};
      }
    } else if (forRun && name == "--all-writes" && !inlineValue) {
      if (allWritesGiven) throw Failure{"option --all-writes given twice"};
      allWritesGiven = true;
      options.allWrites = true;
    } else {
      throw Failure{"unknown option '" + argument + "' for " + command +
                    didYouMean(nearestNames(name, optionsOf(options.command)), "'")};
    }
  }
  if (options.command == Options::Command::Route && options.routeFile.empty()) throw Failure{"route needs a route file"};
  if (options.command == Options::Command::Route && !options.fly && (options.fromLatitude || options.module))
    throw Failure{std::string(options.fromLatitude ? "--from" : "--module") + " belongs to --fly"};
  if (options.inPlace && !options.simRoot) throw Failure{"--in-place needs --sim-root DIR, the folder to run in"};
  if (options.command == Options::Command::Run) {
    if (!scenario) throw Failure{"run needs a scenario file"};
    options.scenario = *scenario;
    if (options.timeline && options.trace && *options.timeline == "-" && *options.trace == "-")
      throw Failure{"the trace and the timeline cannot both go to standard output"};
  }
  if (options.command == Options::Command::Render) {
    // The track may go to the end of the run; a gauge is drawn at a tick.
    const bool track = positional.size() == 3 && positional[1] == "track";
    if (positional.size() != 3 || (!at && !track))
      throw Failure{"render needs FILE.scn GAUGE --at TICK OUT.png (or FILE.scn track [--at TICK] OUT.png)"};
    options.scenario = positional[0];
    options.gauge = positional[1];
    options.picture = positional[2];
    if (at) {
      const std::optional<std::int64_t> tick = parseInteger(*at, 0, kMaxRunTicks - 1);
      if (!tick) throw Failure{"--at takes a tick from 0 to " + std::to_string(kMaxRunTicks - 1) + ", not '" + *at + "'"};
      options.at = *tick;
      options.atGiven = true;
    }
  }
  return options;
}

}  // namespace

std::variant<Options, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments) {
  try {
    return parse(arguments);
  } catch (const Failure& failure) {
    return CommandLineError{failure.message};
  }
}

const char* usageText() {
  return "usage: kavelsim run FILE.scn [--trace FILE|-] [--trace-format text|jsonl] [--sim-root DIR [--in-place]]\n"
         "                            [--module PATH] [--all-writes] [--timeline FILE|-] [--report FILE.html]\n"
         "                            [--audio FILE.wav] [--track FILE.csv] [--keep-folder failed|always|never]\n"
         "       kavelsim render FILE.scn GAUGE --at TICK OUT.png [--sim-root DIR [--in-place]] [--module PATH]\n"
         "                            [--keep-folder failed|always|never]\n"
         "       kavelsim render FILE.scn track [--at TICK] OUT.png   (the ground model's track)\n"
         "       kavelsim gauges [--module PATH]\n"
         "       kavelsim interface [--state-file | --recordings sound|crew|stewardess | --crew-flow]\n"
         "       kavelsim route FILE.dat [--near LAT LON] [--svg OUT.svg]\n"
         "                               [--fly [--from LAT LON heading H] [--module PATH]]\n"
         "       kavelsim recordings          (each recording the module plays, and what it says)\n"
         "the temporary simulator folder stays after a run with failures (--keep-folder failed), after every\n"
         "run (always) or after none (never); the newest 20 folders of runs now gone stay beside it\n"
         "exit: 0 every expectation holds, 1 one failed, 2 bad scenario or command line, 3 module not loaded,\n"
         "      4 kavelsim itself failed (out of memory, a trace, timeline, report, audio or picture it could\n"
         "      not write); route: 0 the module would use the file (from the --near or --from position, when\n"
         "      given, and with --fly the tow arrives), 1 it would pass over it (or the tow does not arrive),\n"
         "      2 no such file\n";
}

}  // namespace kavelsim
