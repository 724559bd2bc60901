// kavelsim: the substitute simulator. Loads a gauge module, drives it from a scenario and checks
// what it did.
#include <exception>
#include <iostream>
#include <locale>
#include <new>
#include <string>
#include <vector>

#include "sim/command_line.h"
#include "sim/commands.h"
#include "sim/os/system.h"

// Turns the arguments into Options, passes them to the command they name and returns its result as
// the exit code. The output streams are set up first, before anything is written to them. Bad
// arguments print the error and usage text to standard error and give kExitBadInput; an exception
// from parsing or from a command is reported there too and gives kExitOwnFailure.
int main(int argc, char** argv) {
  std::cout.imbue(std::locale::classic());
  std::cerr.imbue(std::locale::classic());
  kavelsim::useBinaryStandardOutput();
  kavelsim::failWritesPastTheSizeLimit();
  // Skips the program's name; with argc 0 there is none, and the range is empty.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    auto parsed = kavelsim::parseCommandLine(arguments);
    if (const auto* error = std::get_if<kavelsim::CommandLineError>(&parsed)) {
      std::cerr << "kavelsim: " << error->message << "\n"
                << (error->command.empty() ? std::string(kavelsim::usageText()) : kavelsim::usageText(error->command));
      return kavelsim::kExitBadInput;
    }
    // Refers into parsed, which has to live until the command returns.
    const kavelsim::Options& options = std::get<kavelsim::Options>(parsed);
    switch (options.command) {
      case kavelsim::Options::Command::Run: return kavelsim::runCommand(options, std::cout, std::cerr);
      case kavelsim::Options::Command::Render: return kavelsim::runCommand(options, std::cout, std::cerr);
      case kavelsim::Options::Command::Recordings: return kavelsim::recordingsCommand(std::cout);
      case kavelsim::Options::Command::Gauges: return kavelsim::gaugesCommand(options, std::cout, std::cerr);
      case kavelsim::Options::Command::Interface: return kavelsim::interfaceCommand(options, std::cout, std::cerr);
      case kavelsim::Options::Command::Route: return kavelsim::routeCommand(options, std::cout, std::cerr);
      case kavelsim::Options::Command::Plan: return kavelsim::planCommand(options, std::cout, std::cerr);
      case kavelsim::Options::Command::Help:
        std::cout << (options.helpFor.empty() ? std::string(kavelsim::usageText()) : kavelsim::usageText(options.helpFor));
        return kavelsim::kExitPassed;
      case kavelsim::Options::Command::Version: std::cout << kavelsim::versionText() << "\n"; return kavelsim::kExitPassed;
    }
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to come first.
    std::cerr << "kavelsim: out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << "kavelsim: " << error.what() << "\n";
  }
  // Reached after either handler, or when the command matches no case.
  return kavelsim::kExitOwnFailure;
}
