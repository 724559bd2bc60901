/*
 * Holds a scenario that has been read against what the module knows, adding each finding to the
 * caller's lists instead of stopping at the first. The name pass compares variables, tokens,
 * commands and waves with kavelsim's own lists, so it needs no loaded module; one NameWarnings
 * object lives for the whole pass and remembers what it has already reported. The table pass looks
 * up gauges, panel placement and click positions in the loaded module, and starts the name pass
 * itself when the table is Kavelsys's. Neither pass clears the lists it is given, so running both
 * on one Kavelsys scenario tells the name warnings twice.
 */
#include "sim/scenario/checks.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "sim/interface/gauges.h"
#include "sim/interface/known_names.h"
#include "sim/interface/recordings.h"
#include "sim/load/gauge_faces.h"

namespace kavelsim {
namespace {

// Each unknown name once, at its first line.
class NameWarnings {
 public:
  explicit NameWarnings(std::vector<ScenarioError>& warnings) : warnings_(warnings) {}

  void variable(int line, const std::string& name) {
    // The order of the tests matters: a known name returns before it is inserted, so the set holds
    // only unknown names, and a failed insert means the name has been reported already.
    if (isKnownVariableName(name) || !namesSeen_.insert(name).second) return;
    warnings_.push_back(ScenarioError{line, "no gauge of the module reads or writes \"" + shown(name) + "\"" +
                                                didYouMean(nearestNames(name, knownVariableNames()))});
  }

  void token(int line, std::uint32_t id) {
    const std::vector<std::uint32_t>& ids = tokenIdsRead();
    // The binary search relies on tokenIdsRead() being in ascending order; an unsorted list would
    // make known ids look unknown.
    if (std::binary_search(ids.begin(), ids.end(), id) || !tokensSeen_.insert(id).second) return;
    std::vector<std::string> texts;
    for (const std::uint32_t known : ids) texts.push_back(std::to_string(known));
    // The ids are compared as decimal text, so "nearest" here means nearest in spelling, not in
    // value. The empty last argument leaves the suggestion without quotes, to match the bare
    // number in the message.
    warnings_.push_back(ScenarioError{line, "no gauge of the module reads token " + std::to_string(id) +
                                                didYouMean(nearestNames(std::to_string(id), texts), "")});
  }

  void notPlay(int line, const std::string& text) {
    if (!recordingsSeen_.insert(text).second) return;
    warnings_.push_back(ScenarioError{line, "the module sends no command \"" + shown(text) +
                                                "\" (each of its commands is `play PATH`, a recording)"});
  }

  // A recording the module never plays, as a wave or as a `play` command (each text once).
  void recording(int line, const std::string& path, bool command) {
    // For a command the verb goes back in front of the path, so that the lookup, the message and
    // the suggestions all work on the whole command text.
    const std::string text = command ? std::string(kavel::kPlayVerb) + path : path;
    // Known recordings enter the set too, which spares a second walk through the list when the
    // same text comes up again.
    if (!recordingsSeen_.insert(text).second) return;
    std::vector<std::string> known;
    for (const Recording& recording : recordings()) {
      const std::string played = command ? std::string(kavel::kPlayVerb) + recordingPath(recording) : recordingPath(recording);
      // The match is exact: a path that differs in a single character goes on to the warning, with
      // the names gathered so far and the rest as candidates.
      if (played == text) return;
      known.push_back(played);
    }
    warnings_.push_back(ScenarioError{line, std::string(command ? "the module sends no command \"" : "the module plays no wave \"") +
                                                shown(text) + "\" (`kavelsim recordings` lists what it plays)" +
                                                didYouMean(nearestNames(text, known), "\"")});
  }

 private:
  // The caller's list, held by reference: it must outlive this object.
  std::vector<ScenarioError>& warnings_;
  // Shared by notPlay and recording. Commands are kept with their verb and waves as bare paths, so
  // one unknown path used both ways is reported once for each.
  std::set<std::string> recordingsSeen_;
  std::set<std::string> namesSeen_;
  std::set<std::uint32_t> tokensSeen_;
};

std::string gaugeList(const ModuleTable& table) {
  std::string names;
  for (const GaugeEntry& entry : table.gauges) names += (names.empty() ? "" : ", ") + entry.name;
  return names;
}

// The root image's size, when the root is one of the module's own bitmaps.
std::optional<BitmapSize> faceOf(const GaugeEntry& entry) {
  // The header, its element list or the first element may be missing; the size is then unknown and
  // the caller skips the click check. Only element 0, the root, is looked at.
  const GaugeHeader* header = entry.header;
  if (header == nullptr || header->elementList == nullptr || header->elementList[0] == nullptr) return std::nullopt;
  return bitmapSize(header->elementList[0]->resourceId);
}

bool isKavelsys(const ModuleTable& table) {
  // The sizes must agree before the loop, which indexes kGaugeRows by the table's positions. The
  // names must also match in order: the same gauges in another order do not count as Kavelsys.
  if (table.gauges.size() != std::size(kGaugeRows)) return false;
  for (std::size_t i = 0; i < table.gauges.size(); ++i)
    if (table.gauges[i].name != kGaugeRows[i].name) return false;
  return true;
}

}  // namespace

// Actions are walked before expectations, so a name that both use is reported at the action's
// line.
void warnAboutNames(const Scenario& scenario, std::vector<ScenarioError>& warnings) {
  NameWarnings check(warnings);
  for (const Action& action : scenario.actions) {
    if (action.kind == Action::Kind::Var || action.kind == Action::Kind::RampVar) check.variable(action.line, action.name);
    if (action.kind == Action::Kind::Token || action.kind == Action::Kind::RampToken) check.token(action.line, action.id);
  }
  const auto recordingOf = [&](int line, const EffectPattern& pattern) {
    if (const auto* command = std::get_if<CommandEffect::Pattern>(&pattern)) {
      // Every command the module sends plays a recording.
      const std::string_view played = playedPath(command->text);
      if (played.empty()) {
        check.notPlay(line, command->text);
      } else {
        check.recording(line, std::string(played), true);
      }
    }
    if (const auto* wave = std::get_if<WaveEffect::Pattern>(&pattern)) check.recording(line, wave->path, false);
  };
  for (const Expectation& expectation : scenario.expectations) {
    if (expectation.kind == Expectation::Kind::Effect) recordingOf(expectation.line, expectation.pattern);
    for (const OrderItem& item : expectation.order) recordingOf(item.line, item.pattern);
    if (expectation.kind == Expectation::Kind::Var) check.variable(expectation.line, expectation.varName);
    // The pattern is read whatever the expectation's kind, but its name counts only for an Effect;
    // for other kinds the pattern is not what the expectation tests.
    const auto* set = std::get_if<SetEffect::Pattern>(&expectation.pattern);
    if (expectation.kind == Expectation::Kind::Effect && set != nullptr) check.variable(expectation.line, set->name);
    for (const OrderItem& item : expectation.order)
      if (const auto* itemSet = std::get_if<SetEffect::Pattern>(&item.pattern)) check.variable(item.line, itemSet->name);
  }
}

void checkAgainstModule(const Scenario& scenario, const ModuleTable& table, std::vector<ScenarioError>& errors,
                        std::vector<ScenarioError>& warnings) {
  if (isKavelsys(table)) warnAboutNames(scenario, warnings);
  std::vector<std::string> names;
  for (const GaugeEntry& entry : table.gauges) names.push_back(entry.name);
  for (const GaugeReference& reference : scenario.gaugeReferences) {
    if (table.gauge(reference.name) == nullptr) {
      errors.push_back(ScenarioError{reference.line, "unknown gauge '" + shown(reference.name) + "' (the module has " +
                                                         gaugeList(table) + ")" +
                                                         didYouMean(nearestNames(reference.name, names), "'")});
      // An unknown gauge gets this one error and no second one about its place on the panel.
      continue;
    }
    // A scenario without a panel line has an empty panel, and no gauge is then reported as
    // unplaced.
    if (reference.mustBePlaced && !scenario.panel.empty() &&
        std::find(scenario.panel.begin(), scenario.panel.end(), reference.name) == scenario.panel.end())
      errors.push_back(ScenarioError{reference.line, "gauge '" + reference.name + "' is not on the panel (add it to the panel line)"});
  }
  for (const Action& action : scenario.actions) {
    if (action.kind != Action::Kind::Click) continue;
    const GaugeEntry* entry = table.gauge(action.name);
    // A gauge the table lacks has no face to measure, so its click is passed over here.
    if (entry == nullptr) continue;
    const std::optional<BitmapSize> face = faceOf(*entry);
    if (!face) continue;
    // Positions count from 0, so the far edges are outside: on a face 100 wide, x = 99 is in and x
    // = 100 draws the warning.
    if (action.x >= 0 && action.y >= 0 && action.x < face->width && action.y < face->height) continue;
    warnings.push_back(ScenarioError{action.line, "the click at " + std::to_string(action.x) + " " + std::to_string(action.y) +
                                                      " lies outside " + action.name + "'s face (" + std::to_string(face->width) +
                                                      " by " + std::to_string(face->height) + " pixels, from 0 0)"});
  }
}

}  // namespace kavelsim
