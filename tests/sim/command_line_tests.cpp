// The command line's options are one table that the parser and the usage both read: every option the
// usage shows under a command is one that command takes, and no other command takes it.
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "sim/command_line.h"

namespace kavelsim {
namespace {

// The options the usage shows under each command (its lines up to the next command's or the exit codes).
std::map<std::string, std::set<std::string>> usageOptions() {
  // Filled only when an option is found, so a command whose usage shows none has no entry, and
  // callers must ask before using at().
  std::map<std::string, std::set<std::string>> options;
  std::istringstream usage(usageText());
  const std::regex commandLine(R"(kavelsim (\w+))");
  // Lower-case letters and hyphens only, so the match ends before a value: "--near LAT LON" gives
  // "--near".
  const std::regex option(R"(--[a-z-]+)");
  std::string line;
  std::string command;
  while (std::getline(usage, line)) {
    // Options named in the exit code text would otherwise be credited to the last command.
    if (line.starts_with("exit:")) break;
    std::smatch match;
    // A line that names no command leaves the previous one in force, so options on continuation
    // lines go to the command they belong to.
    if (std::regex_search(line, match, commandLine)) command = match[1];
    for (auto it = std::sregex_iterator(line.begin(), line.end(), option); it != std::sregex_iterator(); ++it)
      options[command].insert(it->str());
  }
  return options;
}

// Turns either outcome into text, so that a line wrongly accepted shows up as a readable mismatch
// instead of needing a check of its own.
std::string messageOf(const std::vector<std::string>& arguments) {
  const auto result = parseCommandLine(arguments);
  if (const auto* error = std::get_if<CommandLineError>(&result)) return error->message;
  return "(accepted)";
}

std::vector<std::string> lineFor(const std::string& command, const std::string& option) {
  std::vector<std::string> arguments = {command};
  // These commands get the file argument they work on, so that the option behind it is what the
  // parser is asked about. No value follows the option: one that needs a value is then refused for
  // that, which still differs from being unknown.
  if (command == "run" || command == "render") arguments.emplace_back("x.scn");
  if (command == "route") arguments.emplace_back("x.dat");
  arguments.push_back(option);
  return arguments;
}

TEST(CommandLine, TheUsageShowsTheOptionsEachCommandTakes) {
  const auto shown = usageOptions();
  // The union over all commands, so each command is also tried with the options that only others
  // show.
  std::set<std::string> every;
  for (const auto& [command, options] : shown) every.insert(options.begin(), options.end());
  // If the usage were not understood, the set of options would be empty and the loops below would
  // pass without checking anything.
  ASSERT_TRUE(shown.contains("run"));
  ASSERT_TRUE(shown.contains("route"));
  for (const std::string command : {"run", "render", "gauges", "interface", "route", "plan", "recordings"}) {
    // A command without options is absent from the map, and at() would throw for it.
    const std::set<std::string> own = shown.contains(command) ? shown.at(command) : std::set<std::string>{};
    for (const std::string& option : every) {
      const std::string message = messageOf(lineFor(command, option));
      const bool unknown = message.starts_with("unknown option");
      // Checks both directions at once. "--near" is shown under route, so route must not call it
      // unknown, while a command that does not show it must. Any other complaint, such as a
      // missing value, counts as knowing the option.
      EXPECT_EQ(unknown, !own.contains(option)) << command << " " << option << ": " << message;
    }
  }
}

// What is refused is said as before, whichever row answered.
TEST(CommandLine, MistakesAreNamed) {
  // Whole messages are compared, so the rows also fix which complaint comes first. A second
  // --trace-format at the end of the line is reported as given twice, a second --trace there as
  // lacking its value. "--at=2" and "--at 3" count as the same option, and out/../out/r.html as
  // the same path as out/r.html.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"run", "x.scn", "--tarce", "-"}, "unknown option '--tarce' for run (did you mean '--trace' or '--track'?)"},
      {{"run", "x.scn", "--all-writes=1"}, "unknown option '--all-writes=1' for run"},
      {{"run", "x.scn", "--trace-format", "text", "--trace-format"}, "option --trace-format given twice"},
      {{"run", "x.scn", "--trace", "a", "--trace"}, "option --trace needs a value"},
      {{"interface", "--state-file=1"}, "option --state-file takes no value"},
      {{"interface", "--crew-flow", "--recordings", "crew"}, "interface takes one of --state-file, --recordings and --crew-flow"},
      {{"route", "x.dat", "--near=1"}, "unknown option '--near=1' for route"},
      {{"route", "x.dat", "--fly", "--fly"}, "option --fly given twice"},
      {{"route", "x.dat", "--module", "m"}, "--module belongs to --fly"},
      {{"gauges", "--trace", "x"}, "unknown option '--trace' for gauges"},
      {{"recordings", "--module", "x"}, "unknown option '--module' for recordings"},
      {{"render", "x.scn", "Tug", "out.png", "--at=2", "--at", "3"}, "option --at given twice"},
      // One path, two outputs: the second would overwrite the first.
      {{"run", "x.scn", "--track", "x.csv", "--trace", "x.csv"}, "--trace and --track both name x.csv: each output needs a path of its own"},
      {{"run", "x.scn", "--report", "out/r.html", "--timeline", "out/../out/r.html"},
       "--timeline and --report both name out/r.html: each output needs a path of its own"},
      {{"run", "x.scn", "--audio", "x.mp3"}, "--audio writes a WAV file (RIFF, or RF64 past 4 GiB): name it FILE.wav, not 'x.mp3'"},
      {{"help", "rnu"}, "help takes a command (run, render, gauges, recordings, interface, route, plan or help), not 'rnu' (did you mean 'run'?)"},
      {{"plan", "x.json", "--fly"}, "unknown option '--fly' for plan"},
      {{"route", "x.dat", "--push", "left"}, "--push belongs to --fly"},
  };
  for (const auto& [arguments, message] : cases) EXPECT_EQ(messageOf(arguments), message);
}

// `kavelsim COMMAND --help` and a mistake show that command's usage alone; `--version` says which build.
TEST(CommandLine, AMistakeShowsItsCommandsUsage) {
  for (const std::vector<std::string>& line : {std::vector<std::string>{"route", "x.dat", "--help"},
                                               std::vector<std::string>{"help", "route"}}) {
    const auto parsed = parseCommandLine(line);
    // std::get below throws if the parser returned an error, so the test has to stop here first.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << line[0];
    EXPECT_EQ(std::get<Options>(parsed).command, Options::Command::Help);
    EXPECT_EQ(std::get<Options>(parsed).helpFor, "route");
  }
  const auto wrong = parseCommandLine({"route", "x.dat", "--fyl"});
  ASSERT_TRUE(std::holds_alternative<CommandLineError>(wrong));
  // The error carries the command along with its message, which is what lets a mistake be answered
  // with that command's usage alone.
  EXPECT_EQ(std::get<CommandLineError>(wrong).command, "route");
  const std::string usage = usageText("route");
  EXPECT_TRUE(usage.starts_with("usage: kavelsim route FILE.dat|FOLDER [--near LAT LON] [--svg OUT.svg]\n")) << usage;
  // The text for one command leaves out the others but, as the next check shows, keeps the exit
  // codes.
  EXPECT_EQ(usage.find("kavelsim run"), std::string::npos);
  EXPECT_NE(usage.find("exit: 0"), std::string::npos);
  // Every command's usage is a part of the whole one.
  for (const std::string command : {"run", "render", "gauges", "interface", "route", "plan", "recordings"}) {
    const std::string own = usageText(command);
    // substr takes a length, not an end, so the 7 characters of "usage: " are subtracted from
    // where "exit:" begins: with "exit:" at 300 the body is the 293 characters from 7 on. Prefix
    // and exit codes are cut off because the commands need not be framed by them in the whole
    // text.
    const std::string body = own.substr(std::string("usage: ").size(), own.find("exit:") - std::string("usage: ").size());
    EXPECT_NE(std::string(usageText()).find(body), std::string::npos) << command;
  }
  const auto version = parseCommandLine({"--version"});
  ASSERT_TRUE(std::holds_alternative<Options>(version));
  EXPECT_EQ(std::get<Options>(version).command, Options::Command::Version);
  // Only the major number is fixed, so later 1.x builds pass too.
  EXPECT_TRUE(versionText().starts_with("kavelsim 1.")) << versionText();
}

}  // namespace
}  // namespace kavelsim
