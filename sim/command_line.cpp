/*
 * Turns the words after the program name into an Options, or into a message paired with the
 * command it concerns, and builds the usage text from the same table of options. parse() settles
 * the command first and then walks the remaining words: an option is looked up in kOptions, whose
 * row stores the value and may take further words from the shared cursor, and other words are file
 * or gauge names. Checks that involve several options wait until the last word is read, so options
 * may come in any order. Mistakes travel as a thrown Failure, which parseCommandLine catches and
 * returns as a CommandLineError.
 */
#include "sim/command_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "sim/scenario/numbers.h"
#include "sim/scenario/scenario.h"
#include "sim/scenario/words.h"

namespace kavelsim {
namespace {

// Carries the message of one mistake from wherever it is found up to parseCommandLine. The type is
// local to this file, so a function that throws it must run inside that call's try block.
struct Failure {
  std::string message;
};

// Offered as spellings for a mistyped command and accepted as topics of help. parse() compares
// against its own literals, so a new command must be added both here and there. "version" is
// understood by parse() but is not in this list, so it is neither suggested nor a topic of help.
const std::vector<std::string> kCommands = {"run", "render", "gauges", "recordings", "interface", "route", "plan", "help"};

// A cursor that moves only forward over the caller's words. parse() and the option rows share one,
// so a word that a row takes as a value is not seen again by the loop. It keeps a reference, so
// the vector must outlive it, and take() does not test for the end: ask atEnd() first.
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
  // An inline value wins even when it is empty: "--trace=" yields an empty string and leaves the
  // next word alone.
  if (inlineValue) return *inlineValue;
  if (arguments.atEnd()) throw Failure{"option " + name + " needs a value"};
  // The next word is taken as it stands, even when it begins with a dash; that is how "-" for
  // standard output gets through.
  return arguments.take();
}

// A latitude, a longitude or a heading in degrees after --near or --from.
double degrees(Arguments& arguments, const char* option, const char* what, double low = -360.0, double high = 360.0) {
  // Called once for each number, so running out of words can happen midway; the message therefore
  // tells everything the option needs, not just the number that is absent.
  if (arguments.atEnd())
    throw Failure{std::string(option) +
                  (std::string(option) == "--near" ? " needs a latitude and a longitude in degrees"
                                                   : " needs a latitude, a longitude and heading H in degrees")};
  const std::string text = arguments.take();
  const std::optional<double> value = parseNumber(text);
  // The finite test is needed besides the range: a NaN compares false with both bounds and would
  // otherwise pass. The bounds themselves are accepted, so a latitude of exactly 90 is fine.
  if (!value || !std::isfinite(*value) || *value < low || *value > high)
    throw Failure{std::string(option) + ": bad " + what + " '" + text + "' (degrees, from " + formatNumber(low) + " to " +
                  formatNumber(high) + ")"};
  return *value;
}

// The value is read before this function is entered, so for a repeated option that also has no
// value, as in "--trace a --trace", the complaint is about the value and not about the repetition.
void setOnce(std::optional<std::string>& slot, const std::string& name, std::string value) {
  if (slot) throw Failure{"option " + name + " given twice"};
  slot = std::move(value);
}

// Also serves options that do take a value but whose field starts with a usable default, such as
// the trace format: the field cannot show whether the option was given, so a separate flag does.
void setFlagOnce(bool& flag, const std::string& name) {
  if (flag) throw Failure{"option " + name + " given twice"};
  flag = true;
}

// What the options of one command line are read into.
struct Parsing {
  // Both references point at locals of parse(), so a Parsing must not outlive that call.
  Arguments& arguments;
  Options& options;
  bool formatGiven = false;
  bool allWritesGiven = false;
  bool keepGiven = false;
  // Kept as text until all words are read; parse() converts it and checks its range in the render
  // branch.
  std::optional<std::string> at;
};

using Value = std::optional<std::string>;

// The commands an option belongs to. Bits.
enum CommandBits : std::uint8_t { kRun = 1, kRender = 2, kGauges = 4, kInterface = 8, kRoute = 16, kPlan = 32 };

// A command without options gives 0, which matches no row's mask, so every option after
// "recordings" is reported as unknown. The switch has no default, which lets a compiler warn when
// a command is added to the enum and not here.
std::uint8_t commandBit(Options::Command command) {
  switch (command) {
    case Options::Command::Run: return kRun;
    case Options::Command::Render: return kRender;
    case Options::Command::Gauges: return kGauges;
    case Options::Command::Interface: return kInterface;
    case Options::Command::Route: return kRoute;
    case Options::Command::Plan: return kPlan;
    case Options::Command::Recordings:
    case Options::Command::Help:
    case Options::Command::Version: break;
  }
  return 0;
}

void interfacePart(Parsing& p, const std::string& name, const Value& value) {
  // Reference doubles as "nothing chosen yet". A second choice is therefore refused, even when it
  // repeats the first.
  if (p.options.interfacePart != Options::InterfacePart::Reference)
    throw Failure{"interface takes one of --state-file, --recordings and --crew-flow"};
  if (name == "--state-file" || name == "--crew-flow") {
    // The rows of these two options allow an inline value only so that "--state-file=x" arrives
    // here and gets this message rather than being called an unknown option.
    if (value) throw Failure{"option " + name + " takes no value"};
    p.options.interfacePart = name == "--state-file" ? Options::InterfacePart::StateFile : Options::InterfacePart::CrewFlow;
  } else {
    p.options.interfacePart = Options::InterfacePart::Recordings;
    // The folder's name is stored unchecked; interfaceCommand reports one that does not exist.
    p.options.recordingFolder = optionValue(p.arguments, name, value);
  }
}

// One option of the command line: its name, its argument as the usage writes it, whether it may be
// written --name=VALUE (else such a word is no option of the command), the commands that take it, and
// what it does. In the order a mistyped option's nearest spellings are offered.
struct OptionRow {
  const char* name;
  const char* argument;  // empty: none
  bool inlineValue;
  // A mask of CommandBits. A row with kRoute | kPlan holds 16 + 32 = 48; for route, 48 & 16 is not
  // 0, so the option is accepted, while for run 48 & 1 is 0.
  std::uint8_t commands;
  // A plain function pointer, so the lambdas below can capture nothing and reach their state
  // through the Parsing alone. It runs after parse() has checked the command and the inline form.
  void (*apply)(Parsing& p, const std::string& name, const Value& value);
};

// One row serves parsing, the suggestions and the usage. The usage shows an option only where a
// block of kUsages names it in braces, so a new row needs a mention there too.
constexpr OptionRow kOptions[] = {
    {"--trace", "FILE|-", true, kRun | kPlan,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.trace, name, optionValue(p.arguments, name, value));
     }},
    {"--trace-format", "text|jsonl", true, kRun,
     [](Parsing& p, const std::string& name, const Value& value) {
       setFlagOnce(p.formatGiven, name);
       const std::string format = optionValue(p.arguments, name, value);
       if (format == "text") {
         p.options.traceFormat = TraceFormat::Text;
       } else if (format == "jsonl") {
         p.options.traceFormat = TraceFormat::Jsonl;
       } else {
         throw Failure{"--trace-format is text or jsonl, not '" + format + "'"};
       }
     }},
    {"--at", "TICK", true, kRender,
     [](Parsing& p, const std::string& name, const Value& value) { setOnce(p.at, name, optionValue(p.arguments, name, value)); }},
    {"--near", "LAT LON", false, kRoute,
     [](Parsing& p, const std::string&, const Value&) {
       // The latitude stands for the pair: either both numbers are stored or a Failure ends the
       // parse. Later code tests the latitude and then reads the longitude without a test of its
       // own.
       if (p.options.nearLatitude) throw Failure{"option --near given twice"};
       // The aircraft's position, as the module reads it from the simulator: on the globe.
       p.options.nearLatitude = degrees(p.arguments, "--near", "latitude", -90.0, 90.0);
       p.options.nearLongitude = degrees(p.arguments, "--near", "longitude", -180.0, 180.0);
     }},
    {"--route-out", "FILE.dat", true, kPlan,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.routeOut, name, optionValue(p.arguments, name, value));
     }},
    {"--scenario-out", "FILE.scn", true, kPlan,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.scenarioOut, name, optionValue(p.arguments, name, value));
     }},
    {"--svg", "OUT.svg", true, kRoute | kPlan,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.svg, name, optionValue(p.arguments, name, value));
     }},
    {"--fly", "", false, kRoute, [](Parsing& p, const std::string& name, const Value&) { setFlagOnce(p.options.fly, name); }},
    {"--push", "back|left|right|forward", true, kRoute,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.push, name, optionValue(p.arguments, name, value));
       // routeCommand dereferences what pushNamed gives for this word without testing it, so the
       // words accepted here must all be ones that function knows.
       const std::string& push = *p.options.push;
       if (push != "back" && push != "left" && push != "right" && push != "forward")
         throw Failure{"--push is back, left, right or forward, not '" + push + "'"};
     }},
    {"--from", "LAT LON heading H", false, kRoute,
     [](Parsing& p, const std::string&, const Value&) {
       if (p.options.fromLatitude) throw Failure{"option --from given twice"};
       p.options.fromLatitude = degrees(p.arguments, "--from", "latitude", -90.0, 90.0);
       p.options.fromLongitude = degrees(p.arguments, "--from", "longitude", -180.0, 180.0);
       // "heading" is a literal word between the numbers, as in "--from 52.3 4.8 heading 180". The
       // end is tested first because take() must not be called there.
       if (p.arguments.atEnd() || p.arguments.take() != "heading")
         throw Failure{"--from needs a latitude, a longitude and heading H in degrees"};
       // Both 0 and 360 are accepted, and the number is stored as given, without folding one into
       // the other.
       p.options.fromHeading = degrees(p.arguments, "--from", "heading", 0.0, 360.0);
     }},
    {"--state-file", "", true, kInterface, interfacePart},
    {"--recordings", "sound|crew|stewardess", true, kInterface, interfacePart},
    {"--crew-flow", "", true, kInterface, interfacePart},
    {"--sim-root", "DIR", true, kRun | kRender,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.simRoot, name, optionValue(p.arguments, name, value));
     }},
    {"--in-place", "", false, kRun | kRender,
     [](Parsing& p, const std::string& name, const Value&) { setFlagOnce(p.options.inPlace, name); }},
    {"--keep-folder", "failed|always|never", true, kRun | kRender,
     [](Parsing& p, const std::string& name, const Value& value) {
       // The folder choice already defaults to Failed, so only this flag can tell "--keep-folder
       // failed" given twice from given once.
       setFlagOnce(p.keepGiven, name);
       const std::string keep = optionValue(p.arguments, name, value);
       if (keep == "failed") {
         p.options.keepFolder = KeepFolder::Failed;
       } else if (keep == "always") {
         p.options.keepFolder = KeepFolder::Always;
       } else if (keep == "never") {
         p.options.keepFolder = KeepFolder::Never;
       } else {
         throw Failure{"--keep-folder is failed, always or never, not '" + keep + "'" +
                       didYouMean(nearestNames(keep, {"failed", "always", "never"}), "'")};
       }
     }},
    {"--module", "PATH", true, kRun | kRender | kGauges | kRoute | kPlan,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.module, name, optionValue(p.arguments, name, value));
     }},
    {"--all-writes", "", false, kRun,
     [](Parsing& p, const std::string& name, const Value&) {
       setFlagOnce(p.allWritesGiven, name);
       p.options.allWrites = true;
     }},
    {"--timeline", "FILE|-", true, kRun,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.timeline, name, optionValue(p.arguments, name, value));
     }},
    {"--report", "FILE.html", true, kRun,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.report, name, optionValue(p.arguments, name, value));
     }},
    {"--audio", "FILE.wav", true, kRun,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.audio, name, optionValue(p.arguments, name, value));
     }},
    {"--track", "FILE.csv", true, kRun | kPlan,
     [](Parsing& p, const std::string& name, const Value& value) {
       setOnce(p.options.track, name, optionValue(p.arguments, name, value));
     }},
};

// The options a command takes, for the nearest spelling of a mistyped one.
std::vector<std::string> optionsOf(Options::Command command) {
  // Keeps the order of the table, which is the order in which the nearest spellings are to be
  // offered.
  std::vector<std::string> names;
  for (const OptionRow& row : kOptions)
    if ((row.commands & commandBit(command)) != 0) names.emplace_back(row.name);
  return names;
}

// An exact match with case counted, on the name without any "=VALUE". The pointer leads into the
// constant table and stays valid; null means no such option for any command.
const OptionRow* optionRow(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (name == row.name) return &row;
  return nullptr;
}

// The usage, a block for each command: each {--name} stands for the option's name and its argument as
// its row writes them. Every line after a block's first stands under the first one's text.
struct CommandUsage {
  const char* command;
  const char* text;
};
// Names in braces are looked up when the text is built, so changing an option's argument in
// kOptions changes it here as well. "help" has no block, and usageText falls back to the full
// usage for it.
constexpr CommandUsage kUsages[] = {
    {"run",
     "kavelsim run FILE.scn [{--trace}] [{--trace-format}] [{--sim-root} [{--in-place}]]\n"
     "                            [{--module}] [{--all-writes}] [{--timeline}] [{--report}]\n"
     "                            [{--audio}] [{--track}] [{--keep-folder}]\n"},
    {"render",
     "kavelsim render FILE.scn GAUGE {--at} OUT.png [{--sim-root} [{--in-place}]] [{--module}]\n"
     "                            [{--keep-folder}]\n"
     "       kavelsim render FILE.scn track [{--at}] OUT.png   (the ground model's track)\n"},
    {"gauges", "kavelsim gauges [{--module}]\n"},
    {"interface", "kavelsim interface [{--state-file} | {--recordings} | {--crew-flow}]\n"},
    {"route",
     "kavelsim route FILE.dat|FOLDER [{--near}] [{--svg}]\n"
     "                               [{--fly} [{--push}] [{--from}] [{--module}]]\n"},
    {"plan",
     "kavelsim plan FILE.json [{--route-out}] [{--track}] [{--trace}] [{--scenario-out}]\n"
     "                             [{--svg}] [{--module}]\n"},
    {"recordings", "kavelsim recordings          (each recording the module plays, and what it says)\n"},
};
constexpr const char* kUsagePrefix = "usage: ";
// As wide as "usage: ", 7 characters, so that the commands after the first line up beneath it.
constexpr const char* kUsageIndent = "       ";
// Written by hand: when a command in commands.cpp starts to return a different code for some
// outcome, these lines must follow.
constexpr const char* kExitCodes =
    "exit: 0 every expectation holds, 1 one failed, 2 bad scenario or command line, 3 module not loaded,\n"
    "      4 kavelsim itself failed (out of memory, a trace, timeline, report, audio or picture it could\n"
    "      not write); route: 0 the module would use the file (from the --near or --from position, when\n"
    "      given, and with --fly the tow arrives), 1 it would pass over it (or the tow does not arrive),\n"
    "      2 no such file\n"
    "the temporary simulator folder stays after a run with failures (--keep-folder failed), after every\n"
    "run (always) or after none (never); the newest 20 folders of runs now gone stay beside it\n";

// Copies the layout and replaces each {--name} with the name and argument of its row: "[{--at}]
// OUT.png" becomes "[--at TICK] OUT.png". The square brackets are ordinary text to it. Each "{"
// must have its "}" after it, since the search goes on from just behind the closing one.
std::string withOptions(std::string_view layout) {
  std::string text;
  std::size_t at = 0;
  while (at < layout.size()) {
    const std::size_t open = layout.find('{', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = layout.find('}', open);
    text.append(layout.substr(at, open - at));
    const OptionRow* row = optionRow(layout.substr(open + 1, close - open - 1));
    // A name without a row is dropped without an error, so a misspelling in kUsages shows up only
    // as a gap in the text.
    if (row != nullptr) {
      text += row->name;
      // An option without an argument, such as --fly, is written as its bare name, with no space
      // after it.
      if (row->argument[0] != '\0') text += std::string(" ") + row->argument;
    }
    at = close + 1;
  }
  text.append(layout.substr(at));
  return text;
}

std::string usageFromTable() {
  std::string text;
  // The text is empty only before the first block, so "usage: " appears once and later blocks get
  // the indent.
  for (const CommandUsage& usage : kUsages) text += (text.empty() ? kUsagePrefix : kUsageIndent) + withOptions(usage.text);
  return text + kExitCodes;
}

// Outputs of one command line (option, path), each of which must have a path of its own ("-" aside).
using NamedOutput = std::pair<const char*, const std::optional<std::string>*>;
// Compares each path with those named before it. Working from the current folder /w, "a.csv" and
// "out/../a.csv" both come to "/w/a.csv" and are refused; otherwise two outputs would be written
// to the same file.
void refuseSharedOutputs(std::initializer_list<NamedOutput> outputs) {
  std::vector<std::pair<const char*, std::filesystem::path>> named;
  for (const auto& [name, path] : outputs) {
    // Options not given have nothing to compare, and "-" may occur more than once as far as this
    // function is concerned; parse() has its own check for run.
    if (!*path || **path == "-") continue;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(**path, error);
    // When the absolute form cannot be had, the path is compared as it was written, rather than
    // failing the command line over it.
    if (error) absolute = **path;
    // Through "." and "..", by the words alone: the command line reads no file system (the panel page's
    // program has none to read links in).
    const std::filesystem::path canonical = absolute.lexically_normal();
    for (const auto& [other, otherPath] : named)
      if (otherPath == canonical)
        throw Failure{std::string(other) + " and " + name + " both name " + **path +
                      ": each output needs a path of its own"};
    named.emplace_back(name, canonical);
  }
}

// Only the text is lowered, so `end` must be given in lower case. For "Out.WAV" and ".wav" the
// comparison starts at index 7 - 4 = 3. The cast matters because std::tolower is not defined for
// negative char values.
bool endsWithWithoutCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  return true;
}

// `readCommand` takes the command as soon as it is read, for the usage a mistake shows.
Options parse(const std::vector<std::string>& list, std::string& readCommand) {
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
  } else if (command == "plan") {
    options.command = Options::Command::Plan;
  } else if (command == "help" || command == "--help" || command == "-h") {
    options.command = Options::Command::Help;
    // `kavelsim help run`: that command's usage.
    if (!arguments.atEnd()) {
      const std::string about = arguments.take();
      // "help" is in kCommands but is no topic of its own, hence the second test.
      if (std::find(kCommands.begin(), kCommands.end(), about) == kCommands.end() || about == "help")
        throw Failure{"help takes a command (" + listed(kCommands) + "), not '" + about + "'" +
                      didYouMean(nearestNames(about, kCommands), "'")};
      options.helpFor = about;
    }
    // Words after the topic are not read, and the option loop is never reached.
    return options;
  } else if (command == "--version" || command == "version") {
    options.command = Options::Command::Version;
    return options;
  } else {
    throw Failure{"unknown command '" + command + "'" + didYouMean(nearestNames(command, kCommands), "'")};
  }
  // The rows write into the very `options` returned below and advance the very cursor the loop
  // reads from.
  Parsing parsing{arguments, options, false, false, false, std::nullopt};
  std::optional<std::string> scenario;
  std::vector<std::string> positional;
  // Set only once the command is known to be one that goes on to the loop. A mistake before this
  // point leaves it empty, so the error names no command.
  readCommand = command;
  while (!arguments.atEnd()) {
    const std::string argument = arguments.take();
    // `kavelsim run --help`, wherever it stands: the command's usage.
    if (argument == "--help" || argument == "-h") {
      // Returns before the checks below the loop, so "run --help" works without a scenario. A
      // mistake in an earlier word has already been thrown by then, and an option that needs a
      // value takes a "--help" right after it as that value.
      options.command = Options::Command::Help;
      options.helpFor = command;
      return options;
    }
    // "-", "--" and words with a single dash, such as "-x", count as plain arguments; "--" does
    // not end the options.
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0 || argument == "--") {
      if (options.command == Options::Command::Route && options.routeFile.empty()) {
        options.routeFile = argument;
        continue;
      }
      if (options.command == Options::Command::Plan && options.planFile.empty()) {
        options.planFile = argument;
        continue;
      }
      if (options.command == Options::Command::Render) {
        // Collected without judging, since options may stand between them; the count and the
        // meaning of each are settled after the loop.
        positional.push_back(argument);
        continue;
      }
      // Reached by a second route or plan file, and by any plain word after gauges, recordings or
      // interface.
      if (options.command != Options::Command::Run) throw Failure{"unexpected argument '" + argument + "'"};
      if (scenario) throw Failure{"a second scenario file '" + argument + "'"};
      scenario = argument;
      continue;
    }
    // Only the first "=" splits, so "--trace=a=b" gives the name "--trace" and the value "a=b".
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // "--trace=" gives a value that is present but empty, which is not the same as no inline
    // value.
    const Value inlineValue = equals == std::string::npos ? std::nullopt : Value(argument.substr(equals + 1));
    const OptionRow* row = optionRow(name);
    // One message covers three cases: no such option, an option of other commands, and an inline
    // value where none may be written, as in "--fly=1". Suggestions come only from the options
    // this command takes.
    if (row == nullptr || (row->commands & commandBit(options.command)) == 0 || (inlineValue && !row->inlineValue))
      throw Failure{"unknown option '" + argument + "' for " + command +
                    didYouMean(nearestNames(name, optionsOf(options.command)), "'")};
    row->apply(parsing, name, inlineValue);
  }
  const std::optional<std::string>& at = parsing.at;
  if (options.command == Options::Command::Route && options.routeFile.empty()) throw Failure{"route needs a route file"};
  // These three mean something to route only when a tow is flown. --near and --svg are not among
  // them, since the check of the file uses them without a flight.
  if (options.command == Options::Command::Route && !options.fly && (options.fromLatitude || options.module || options.push))
    throw Failure{std::string(options.fromLatitude ? "--from" : options.push ? "--push" : "--module") + " belongs to --fly"};
  if (options.command == Options::Command::Plan) {
    if (options.planFile.empty()) throw Failure{"plan needs a plan file (FILE.json)"};
    refuseSharedOutputs({{"--route-out", &options.routeOut}, {"--track", &options.track}, {"--trace", &options.trace},
                         {"--scenario-out", &options.scenarioOut}, {"--svg", &options.svg}});
  }
  if (options.inPlace && !options.simRoot) throw Failure{"--in-place needs --sim-root DIR, the folder to run in"};
  if (options.command == Options::Command::Run) {
    if (!scenario) throw Failure{"run needs a scenario file"};
    options.scenario = *scenario;
    // refuseSharedOutputs lets "-" pass, so two outputs meeting on standard output have to be
    // caught here.
    if (options.timeline && options.trace && *options.timeline == "-" && *options.trace == "-")
      throw Failure{"the trace and the timeline cannot both go to standard output"};
    if (options.audio && !endsWithWithoutCase(*options.audio, ".wav"))
      throw Failure{"--audio writes a WAV file (RIFF, or RF64 past 4 GiB): name it FILE.wav, not '" + *options.audio + "'"};
    refuseSharedOutputs({{"--trace", &options.trace}, {"--timeline", &options.timeline}, {"--report", &options.report},
                         {"--audio", &options.audio}, {"--track", &options.track}});
  }
  if (options.command == Options::Command::Render) {
    // The track may go to the end of the run; a gauge is drawn at a tick.
    const bool track = positional.size() == 3 && positional[1] == "track";
    // Always three plain words, in the order scenario, gauge, picture. "a.scn track out.png" may
    // do without --at; with any other gauge the tick is required.
    if (positional.size() != 3 || (!at && !track))
      throw Failure{"render needs FILE.scn GAUGE --at TICK OUT.png (or FILE.scn track [--at TICK] OUT.png)"};
    options.scenario = positional[0];
    options.gauge = positional[1];
    options.picture = positional[2];
    if (at) {
      // Ticks count from 0, so the longest run ends at kMaxRunTicks - 1. This bound also keeps the
      // run length of `at` + 1, which setUpRender works out, within kMaxRunTicks.
      const std::optional<std::int64_t> tick = parseInteger(*at, 0, kMaxRunTicks - 1);
      if (!tick) throw Failure{"--at takes a tick from 0 to " + std::to_string(kMaxRunTicks - 1) + ", not '" + *at + "'"};
      options.at = *tick;
      // Tells "--at 0" from no --at at all, since the tick itself defaults to 0. The track picture
      // depends on the difference.
      options.atGiven = true;
    }
  }
  return options;
}

}  // namespace

std::variant<Options, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments) {
  // Declared outside the try block so that the handler can still read what parse() stored before
  // it threw.
  std::string command;
  try {
    return parse(arguments, command);
  } catch (const Failure& failure) {
    return CommandLineError{failure.message, command};
  }
}

const char* usageText() {
  // Built on the first call and kept for the rest of the program, which is what keeps the returned
  // pointer valid.
  static const std::string text = usageFromTable();
  return text.c_str();
}

std::string usageText(const std::string& command) {
  // An empty name, "help" or anything else without a block falls through to the usage of every
  // command.
  for (const CommandUsage& usage : kUsages)
    if (command == usage.command) return kUsagePrefix + withOptions(usage.text) + kExitCodes;
  return usageText();
}

// The wording in brackets is fixed when the program is compiled, so it names the build and not the
// system found at run time.
std::string versionText() {
#if defined(__EMSCRIPTEN__)
  constexpr const char* kBuild = "panel page";
#elif defined(_WIN32)
  constexpr const char* kBuild = "Windows build";
#else
  constexpr const char* kBuild = "native build";
#endif
  return std::string("kavelsim ") + KAVELSIM_VERSION + " (" + kBuild + ")";
}

}  // namespace kavelsim
