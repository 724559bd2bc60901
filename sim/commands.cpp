#include "sim/commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "sim/expectations.h"
#include "sim/file_io.h"
#include "sim/gauge_table.h"
#include "sim/module_loader.h"
#include "sim/numbers.h"
#include "sim/recordings.h"
#include "sim/run_outputs.h"
#include "sim/scenario_parser.h"
#include "sim/sim_root.h"
#include "sim/simulation.h"
#include "sim/trace.h"

namespace kavelsim {
namespace {

constexpr char kModuleFileName[] = "Kavelsys.gau";

// The module of --module, or the Kavelsys.gau next to the kavelsim program; always absolute, so
// that neither a change of folder nor the loader's search path changes which file is loaded.
std::string modulePath(const Options& options) {
  std::error_code code;
  if (options.module) return std::filesystem::absolute(*options.module, code).string();
  const std::filesystem::path program = runningExecutablePath();
  if (program.empty()) return std::filesystem::absolute(kModuleFileName, code).string();
  return (program.parent_path() / kModuleFileName).string();
}

struct Module {
  std::unique_ptr<LoadedModule> loaded;
  ModuleTable table;
};

std::optional<Module> loadModule(const Options& options, std::ostream& err) {
  const std::string path = modulePath(options);
  std::string error;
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

// Gauge names of the panel, clicks and expectations, against the module's table.
std::string checkGaugeNames(const Scenario& scenario, const ModuleTable& table) {
  for (const GaugeReference& reference : scenario.gaugeReferences) {
    const std::string where = scenario.path + ":" + std::to_string(reference.line) + ": ";
    if (table.gauge(reference.name) == nullptr) {
      std::string names;
      for (const GaugeEntry& entry : table.gauges) names += (names.empty() ? "" : ", ") + entry.name;
      return where + "unknown gauge '" + reference.name + "' (the module has " + names + ")";
    }
    if (reference.mustBePlaced && !scenario.panel.empty()) {
      bool placed = false;
      for (const std::string& name : scenario.panel) placed = placed || name == reference.name;
      if (!placed) return where + "gauge '" + reference.name + "' is not on the panel";
    }
  }
  return {};
}

// The failed expectations by scenario line, each with its report (the lines after its
// "FILE:LINE: expectation failed: ..." up to the next failure).
std::map<int, std::string> failedExpectations(const std::string& report, const std::string& scenarioPath) {
  std::map<int, std::string> failed;
  const std::string prefix = scenarioPath + ":";
  std::istringstream in(report);
  std::string* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon =
        line.compare(0, prefix.size(), prefix) == 0 ? line.find(':', prefix.size()) : std::string::npos;
    if (colon != std::string::npos && line.compare(colon, 21, ": expectation failed:") == 0) {
      const auto number = parseInteger(std::string_view(line).substr(prefix.size(), colon - prefix.size()), 1, 1 << 30);
      current = number ? &failed[static_cast<int>(*number)] : nullptr;
      continue;
    }
    if (current != nullptr) *current += line + "\n";
  }
  return failed;
}

// Hands each effect, as the text trace gives it, to the readers for people. They read the writes
// that changed a value: --all-writes is for the trace.
class RecordFeed final : public EffectListener {
 public:
  explicit RecordFeed(EffectConsumer& consumer) : consumer_(consumer) {}
  void onEffect(const Effect& effect, const Trace& trace) override {
    if (!shownInTrace(effect, false)) return;
    const std::string arguments = Trace::arguments(effect);
    consumer_.consume(EffectRecord{effect.tick, trace.sourceName(effect.source), kindName(effect.kind()), arguments});
  }

 private:
  EffectConsumer& consumer_;
};

}  // namespace

int runCommand(const Options& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> text = readWholeFile(options.scenario);
  if (!text) {
    err << "kavelsim: cannot read the scenario " << options.scenario << "\n";
    return kExitBadInput;
  }
  auto parsed = parseScenario(*text, options.scenario);
  if (const auto* failure = std::get_if<ParseFailure>(&parsed)) {
    err << failure->message << "\n";
    return kExitBadInput;
  }
  Scenario& scenario = std::get<Scenario>(parsed);
  if (options.command == Options::Command::Render) {
    // The picture at the end of tick `at`: the run stops after it, and nothing is expected of it.
    if (options.at >= scenario.runTicks) {
      err << "kavelsim: " << scenario.path << " runs " << scenario.runTicks << " ticks: there is no tick " << options.at
          << "\n";
      return kExitBadInput;
    }
    scenario.runTicks = options.at + 1;
    scenario.expectations.clear();
  }


  std::optional<Module> module = loadModule(options, err);
  if (!module) return kExitNoModule;
  if (const std::string problem = checkGaugeNames(scenario, module->table); !problem.empty()) {
    err << problem << "\n";
    return kExitBadInput;
  }
  if (options.command == Options::Command::Render &&
      (module->table.gauge(options.gauge) == nullptr ||
       (!scenario.panel.empty() &&
        std::find(scenario.panel.begin(), scenario.panel.end(), options.gauge) == scenario.panel.end()))) {
    err << "kavelsim: gauge '" << options.gauge << "' is not on the panel of " << scenario.path << "\n";
    return kExitBadInput;
  }

  // Paths of the command line are taken against the folder kavelsim was started in.
  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (options.trace) {
    if (*options.trace == "-") {
      traceOut = &out;
    } else {
      traceFile.open(*options.trace, std::ios::binary | std::ios::trunc);
      if (!traceFile) {
        err << "kavelsim: cannot write the trace " << *options.trace << "\n";
        return kExitOwnFailure;
      }
      traceOut = &traceFile;
    }
  }

  std::string error;
  const std::optional<SimRoot> root = makeSimRoot(options.simRoot, error);
  // A folder the command line names is the user's; the temporary one is kavelsim's own.
  const int folderFailure = options.simRoot ? kExitBadInput : kExitOwnFailure;
  if (!root) {
    err << "kavelsim: " << error << "\n";
    return folderFailure;
  }
  useScratchFolder(root->temporary);
  std::error_code code;
  const std::filesystem::path startFolder = std::filesystem::current_path(code);
  std::filesystem::current_path(root->path, code);
  if (code) {
    err << "kavelsim: cannot enter the simulator folder " << root->path.string() << ": " << code.message() << "\n";
    removeSimRoot(*root);
    return folderFailure;
  }
  const auto leave = [&] {
    std::error_code ignored;
    std::filesystem::current_path(startFolder, ignored);
  };
  if (const std::string problem = writeScenarioFiles(scenario); !problem.empty()) {
    err << problem << "\n";
    leave();
    removeSimRoot(*root);
    return kExitBadInput;
  }

  Trace trace;
  std::optional<TraceWriter> writer;
  if (traceOut != nullptr) {
    writer.emplace(*traceOut, options.traceFormat, options.allWrites);
    trace.attach(*writer);
  }
  ExpectationChecker checker(scenario);
  trace.attach(checker);
  RunOutputs outputs(options, scenario, startFolder);
  RecordFeed feed(outputs);
  if (outputs.wanted()) trace.attach(feed);
  {
    Simulation simulation(scenario, module->table, *module->loaded, trace);
    simulation.watch(checker);
    if (!simulation.run()) {
      err << "kavelsim: cannot make the IPC data module's window\n";
      leave();
      removeSimRoot(*root);
      return kExitOwnFailure;
    }
    outputs.drawPanel(module->table, module->loaded->path(), simulation.placed());
  }
  module.reset();  // unload: file expectations see what the module left behind

  const bool traceWritten = !writer || writer->finish();
  std::ostringstream failures;
  const std::size_t failed = checker.report(failures);
  err << failures.str();
  const bool outputsWritten = outputs.finish(failedExpectations(failures.str(), scenario.path), out, err);
  leave();
  if (!err) return kExitOwnFailure;  // the report did not reach its reader
  if (!traceWritten) {
    err << "kavelsim: the trace could not be written in full to " << *options.trace << "\n";
    return kExitOwnFailure;
  }
  if (!outputsWritten) {
    if (failed == 0) removeSimRoot(*root);
    return kExitOwnFailure;
  }

  const std::size_t total = scenario.expectations.size();
  if (failed > 0) {
    err << "kavelsim: " << failed << " of " << total << " expectations failed; the simulator folder is "
        << (root->temporary ? "kept at " : "") << root->path.string() << "\n";
    return kExitFailed;
  }
  removeSimRoot(*root);
  err << "kavelsim: " << scenario.path << ": " << scenario.runTicks << " ticks, " << total
      << (total == 1 ? " expectation holds" : " expectations hold") << "\n";
  return kExitPassed;
}

int recordingsCommand(std::ostream& out) {
  for (const Recording& recording : recordings()) {
    std::string path = recording.path;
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

}  // namespace kavelsim
