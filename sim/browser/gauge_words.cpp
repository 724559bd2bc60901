/*
 * Turns effect records into the short status lines of a gauge's tile. Each record first moves the
 * crew follower on, then is worded and stored under its source and lane in place of what that lane
 * held, so the store grows with sources and lanes and not with flight time. Reading the lines
 * changes nothing, so a tile may be asked for at any moment.
 */
#include "sim/browser/gauge_words.h"

#include <algorithm>

#include "sim/interface/crew_flow_document.h"
#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::string_view kCrewGauge = "Crew";

}  // namespace

// Part seconds are cut off: at rate 18, tick 100 gives 5 and so "0:00:05". Hours are neither
// padded nor wrapped at 24, and a rate of zero or less reads as tick 0.
std::string hoursText(std::int64_t tick, double rate) {
  const std::int64_t seconds = rate > 0.0 ? truncateToInt64(static_cast<double>(tick) / rate) : 0;
  const std::int64_t minutes = seconds / 60 % 60;
  const std::int64_t rest = seconds % 60;
  return std::to_string(seconds / 3600) + (minutes < 10 ? ":0" : ":") + std::to_string(minutes) + (rest < 10 ? ":0" : ":") +
         std::to_string(rest);
}

std::string crewPhaseWords(const CrewFollower& crew) {
  std::string words = "phase " + std::to_string(crew.phase()) + " (" + phaseName(crew.phase()) + ")";
  if (crew.announcementPending()) words += ", its announcement still to come";
  if (const flow::CrewPhase* phase = crewPhaseOf(crew.phase())) {
    std::string waits;
    for (const flow::Condition& condition : phase->ends) {
      if (!waits.empty()) waits += phase->endsOnAny ? " or " : " and ";
      waits += conditionWords(condition);
    }
    // The note stands in just for a phase that lists no conditions; with conditions it is not
    // shown.
    if (!waits.empty()) {
      words += "; it waits for " + waits;
    } else if (phase->endsNote != nullptr && *phase->endsNote != '\0') {
      words += "; it ends with " + std::string(phase->endsNote);
    }
  }
  if (crew.ignored()) words += "; the last press of the crew button: " + CrewFollower::ignoredWords(*crew.ignored());
  return words;
}

void GaugeWords::consume(const EffectRecord& record) {
  crew_.see(record);
  Moment moment = describe(record);
  auto& lanes = latest_[std::string(record.source)];
  lanes[moment.lane] = Said{record.tick, moment.who + ": " + moment.what};
}

void GaugeWords::endOfTick(std::int64_t tick, const PanelHost& host) { crew_.endOfTick(tick, host); }

std::vector<std::string> GaugeWords::lines(const std::string& gauge) const {
  std::vector<std::string> out;
  if (gauge == kCrewGauge) out.push_back(crewPhaseWords(crew_));
  const auto found = latest_.find(gauge);
  if (found == latest_.end()) {
    if (gauge != kCrewGauge) out.push_back("nothing yet");
    return out;
  }
  std::vector<const Said*> said;
  for (const auto& [lane, one] : found->second) said.push_back(&one);
  // Lanes that spoke at the same tick keep the map's lane order, so the lines do not swap places
  // between two calls.
  std::stable_sort(said.begin(), said.end(), [](const Said* a, const Said* b) { return a->tick > b->tick; });
  for (const Said* one : said) out.push_back(hoursText(one->tick, rate_) + " " + one->words);
  return out;
}

}  // namespace kavelsim
