/*
 * Follows the crew's phase from a run's effects and host values, and puts its standing into words.
 * Recordings and the gear-down box move the phase as soon as they are seen, while a press is only
 * noted. So a tick's effects must all be seen before its endOfTick, which weighs the press, tests
 * the phase's end conditions and looks last for a lost announcement. These steps share the phase,
 * its pending flag and due ticks, and the last card's wait, which outlives a change of phase. The
 * texts are built from the same phase table and condition tests.
 */
#include "sim/expect/crew_follower.h"

#include <cmath>

#include "module/catalogue.h"
#include "module/gauge_names.h"
#include "sim/interface/crew_flow.h"
#include "sim/interface/crew_flow_document.h"
#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

using flow::Check;
using flow::Condition;
using flow::CrewPhase;

// The phase the gear-down jump leaves the crew in; its message box is the only sign of it.
constexpr int kGearDownJumpPhase = flow::phase::kDescent;
constexpr int kEngineStart = flow::phase::kEngineStart;
constexpr int kBeforeTakeoff = flow::phase::kBeforeTakeoff;
constexpr int kTakeoff = flow::phase::kTakeoff;
constexpr int kClimb = flow::phase::kClimb;
constexpr int kDescent = flow::phase::kDescent;
constexpr std::string_view kCrewGauge = kavel::gauge_name::kCrew;
constexpr std::string_view kCrewFolder = "\\crew\\";
// Recordings that mark the steps of a phase: an engine start cleared and run up, the last take-off
// callout before the climb.
constexpr std::string_view kEngineCleared = "gnd_eng";
constexpr std::string_view kEngineRunning = "bi_eng";
constexpr std::string_view kEngineStarting = "bi_engstart";
constexpr std::string_view kVTwo = "bi_V2.wav";
// The descent's first step: the nose down, token 65 / 256 truncated below -2.
constexpr double kPitchScale = 1.0 / 256.0;
// Truncation goes toward zero, so the nose counts as down only from -3 on: a token of -768 gives
// -3 and passes, while -767 gives about -2.996, truncated to -2, and does not.
constexpr std::int32_t kNoseDownBelow = -2;

// The name must match whole and in the same case. Null sends seeRecording on to try the file as a
// callout.
const CrewPhase* announcedBy(std::string_view file) {
  for (const CrewPhase& phase : flow::kCrewPhases)
    if (phase.announcement != nullptr && file == phase.announcement) return &phase;
  return nullptr;
}

bool hasAnnouncement(int phase) {
  const CrewPhase* entry = crewPhaseOf(phase);
  return entry != nullptr && entry->announcement != nullptr;
}

double valueOf(const Condition& condition, const PanelHost& host) {
  if (condition.variable == nullptr) return host.token(condition.token);
  // Named variables are tested as whole numbers.
  return std::trunc(host.value(host.find(condition.variable)));
}

// Only Changed uses `saved`, the altimeter setting kept by the follower; the other checks compare
// with the bounds in the table.
bool holds(const Condition& condition, const PanelHost& host, float saved) {
  // A token the crew truncates is tested against whole bounds, where the truncation changes nothing.
  const double value = valueOf(condition, host);
  switch (condition.check) {
    case Check::Equals: return value == condition.a;
    case Check::Above: return value > condition.a;
    case Check::Below: return value < condition.a;
    // Both bounds are outside: between 2 and 5, neither 2 nor 5 passes.
    case Check::Between: return value > condition.a && value < condition.b;
    case Check::OneOf: return value == condition.a || value == condition.b;
    case Check::Changed: return value != static_cast<double>(saved);
  }
  return false;
}

// An empty list holds, so a press needs nothing more in a phase without button needs.
bool allHold(std::span<const Condition> conditions, const PanelHost& host, float saved) {
  for (const Condition& condition : conditions)
    if (!holds(condition, host, saved)) return false;
  return true;
}

// An empty list does not hold, the opposite of allHold; endOfTick passes over phases without end
// conditions before it chooses between the two.
bool anyHolds(std::span<const Condition> conditions, const PanelHost& host, float saved) {
  for (const Condition& condition : conditions)
    if (holds(condition, host, saved)) return true;
  return false;
}

}  // namespace

// Drops what belonged to the old phase: its steps, due ticks and loss. The card's wait and the
// ignored press stay, since a wait runs on across phases. The pending flag comes from the table
// alone, so a caller that knows the announcement is past must clear it after this call, not
// before.
void CrewFollower::enter(int phase) {
  phase_ = phase;
  pending_ = hasAnnouncement(phase);
  engineStarting_ = false;
  vTwoCalled_ = false;
  noseDown_ = false;
  due_.reset();
  lost_.reset();
}

// Sets the ticks in which the new phase's announcement may come. A press gives a single tick, a
// delay with a spread gives a window from soonest to latest. With neither, no due ticks are known
// and checkLost leaves the announcement alone until a press sets them.
void CrewFollower::enterAfter(const CrewPhase& from, std::int64_t tick, bool pressed) {
  enter(from.next);
  if (!pending_) return;
  // A press loads 50 in every phase but the first, whose press starts the crew and hurries nothing.
  if (pressed && from.number != 0) {
    due_.emplace(tick + flow::kPressBringsAnnouncementAfter, tick + flow::kPressBringsAnnouncementAfter);
  } else if (from.delay.spread > 0) {
    due_.emplace(tick + flow::soonestAfter(from.delay), tick + flow::latestAfter(from.delay));
  }
}

// Lost once no tick of its delay is left outside the card's wait, or its last tick has passed.
void CrewFollower::checkLost(std::int64_t tick) {
  if (!pending_ || !due_ || lost_) return;
  // The first tick after the wait, or -1 before any card, which no due tick lies below.
  const std::int64_t waitEnd = cardTick_ >= 0 ? cardTick_ + cardWait_ : -1;
  // A last due tick equal to waitEnd is already outside the wait and can still work. With a wait
  // to 12590 and a last due tick of 10588, the loss is known at once, without waiting for tick
  // 10588. At the last due tick itself a still pending flag means a loss, because the tick's
  // recordings have been seen by then.
  if (tick < due_->second && due_->second >= waitEnd) return;
  const CrewPhase* entry = crewPhaseOf(phase_);
  LostAnnouncement lost;
  lost.tick = tick;
  lost.phase = phase_;
  lost.announcement = entry != nullptr && entry->announcement != nullptr ? wordsOf(entry->announcement) : "";
  lost.dueBy = due_->second;
  // The card is named only if its wait reached past the start of the window. Otherwise the card
  // stays empty, which lostWords reads as a delay of 0.
  if (waitEnd > due_->first) {
    lost.card = card_;
    lost.waitEnd = waitEnd;
  }
  // Two copies: lost_ stays while the announcement is pending and stops a second report, lostNow_
  // lasts until the next endOfTick.
  lost_ = lost;
  lostNow_ = lost;
}

// Tries the file as an announcement first, then as a callout that shows a phase. Either may
// correct a phase followed wrongly so far, so the recordings win over what the conditions had
// suggested.
bool CrewFollower::seeRecording(std::int64_t tick, std::string_view path) {
  if (path.find(kCrewFolder) == std::string_view::npos) return false;
  const int before = phase_;
  const std::string_view file = fileNameOf(path);
  if (const CrewPhase* announced = announcedBy(file)) {
    // An entry with no next phase hands over to the number after its own as soon as its
    // announcement is heard.
    if (announced->next < 0) {
      enter(announced->number + 1);
    } else if (announced->number != phase_) {
      enter(announced->number);
    }
    // Has to follow enter, which sets the flag again for a phase that has an announcement.
    pending_ = false;
    // An announcement without a wait of its own leaves the wait of an earlier card running.
    if (announced->cardWait > 0) {
      cardTick_ = tick;
      cardWait_ = announced->cardWait;
      card_ = wordsOf(file);
    }
    return phase_ != before;
  }
  if (const std::optional<int> shown = phaseShownBy(path); shown && *shown != phase_) {
    // A callout that ends a phase leads to the next, whose delay begins; a callout of the phase itself
    // means its announcement, if any, is past or never comes.
    const CrewPhase* closed = nullptr;
    // The file must end a phase and that phase must lead to the one shown; a match on the file
    // name alone is not enough to start a delay.
    for (const CrewPhase& phase : flow::kCrewPhases)
      if (phase.endRecording != nullptr && file == phase.endRecording && phase.next == *shown) closed = &phase;
    if (closed != nullptr) {
      enterAfter(*closed, tick, false);
    } else {
      enter(*shown);
      pending_ = false;
    }
  }
  // Looked at after the phase is settled, so the callout that brought the crew into the engine
  // start also counts as its first step.
  if (phase_ == kEngineStart) {
    if (file.starts_with(kEngineCleared) || file.starts_with(kEngineStarting)) engineStarting_ = true;
    // Names starting with bi_engstart also start with bi_eng, so without the second test a start
    // would be taken at once for a running engine.
    if (file.starts_with(kEngineRunning) && !file.starts_with(kEngineStarting)) engineStarting_ = false;
  }
  if (phase_ == kTakeoff && file == kVTwo) vTwoCalled_ = true;
  return phase_ != before;
}

// The jump skips the announcement and the nose-down step, so both are set after enter has reset
// them, and the descent's conditions are watched from the same tick.
bool CrewFollower::seeGearDownJump() {
  const int before = phase_;
  enter(kGearDownJumpPhase);
  pending_ = false;
  noseDown_ = true;
  return phase_ != before;
}

// Only noted, as the press needs the host's values at the end of the tick. endOfTick uses it up,
// so it counts once.
void CrewFollower::seePress(std::int64_t tick) { pressTick_ = tick; }

// A press returns false here even if it will move the phase; that move is told by endOfTick.
bool CrewFollower::see(const EffectRecord& record) {
  if (record.kind == "command") {
    const std::string_view path = playedPath(record.arguments);
    return !path.empty() && seeRecording(record.tick, path);
  }
  if (record.kind == "box" && record.source == kCrewGauge) return seeGearDownJump();
  if (record.kind == "set" && record.source == kCrewGauge && record.arguments == std::string(kavel::var::kBiKkp) + " = 0")
    seePress(record.tick);
  return false;
}

// In phase 0 a press can only start the crew. Later, with nothing pending, it may end the phase;
// with an announcement pending, it only hurries that one and leaves the phase alone.
void CrewFollower::press(std::int64_t tick, const PanelHost& host) {
  const CrewPhase* entry = crewPhaseOf(phase_);
  if (phase_ == 0) {
    // The press that starts the crew: with main power on, and its announcement is not hurried.
    if (entry != nullptr && allHold(entry->buttonNeeds, host, savedSetting_)) enterAfter(*entry, tick, true);
    pressIgnored_ = false;
    return;
  }
  // A press below the cruise while airborne joins the flight first, as an idle crew does.
  if (phase_ < flow::kJoinFlight.pressedBelow && joinFlight(host)) entry = crewPhaseOf(phase_);
  // The pending test keeps a press from skipping a phase whose announcement has not been heard.
  // After enterAfter the flag may be set again, for the new phase, and the lines below then weigh
  // this same press against the card's wait.
  if (entry != nullptr && entry->button != flow::Button::Nothing && entry->next >= 0 && !pending_ &&
      allHold(entry->buttonNeeds, host, savedSetting_))
    enterAfter(*entry, tick, true);
  // The first tick at which a press brings the announcement outside the wait. A card at tick 560
  // with a wait of 1000 ends at 1560, less 49 gives 1511; a press at 600 is therefore 911 calls
  // too early, and one at 1511 works.
  const std::int64_t worksFrom = cardTick_ + cardWait_ - flow::kPressBringsAnnouncementAfter;
  pressIgnored_ = pending_ && cardTick_ >= 0 && tick < worksFrom;
  if (!pending_) {
    ignored_.reset();
    return;
  }
  // The press loads 50 whatever its phase: the pending announcement is due 49 calls on.
  due_.emplace(tick + flow::kPressBringsAnnouncementAfter, tick + flow::kPressBringsAnnouncementAfter);
  // The press has given new due ticks, so a loss found for the old ones no longer stands and has
  // to be judged again.
  lost_.reset();
  if (pressIgnored_) {
    ignored_ = IgnoredPress{tick, phase_, worksFrom - tick, card_, cardTick_};
    // The press's own words say it is lost.
    checkLost(tick);
    // lost_ stays set, so the checkLost at the end of endOfTick returns early and the loss is not
    // told a second time.
    lostNow_.reset();
  } else {
    ignored_.reset();
  }
}

bool CrewFollower::joinFlight(const PanelHost& host) {
  const std::int32_t height = truncateToInt32(host.token(kavel::token::kHeight));
  // Written as "not above 0" so that a NaN airspeed also keeps the crew out of the flight.
  if (height <= flow::kJoinFlight.airborneAbove || !(host.token(kavel::token::kAirspeed) > 0.0)) return false;
  enter(height < flow::kJoinFlight.climbFrom ? flow::kJoinFlight.descent : flow::kJoinFlight.climb);
  // Whoever joins in flight has missed the phase's announcement, so its conditions are not held
  // back for it.
  pending_ = false;
  savedSetting_ = static_cast<float>(host.token(kavel::token::kAltimeterSetting));
  return true;
}

// Whether the phase's end conditions count yet. The engine start and the take-off go by their own
// steps whatever the pending flag says; the other phases wait for their announcement, and the
// descent also for the nose to go down.
bool CrewFollower::watching() const {
  if (phase_ == kEngineStart) return !engineStarting_;
  if (phase_ == kTakeoff) return vTwoCalled_;
  if (phase_ == kDescent) return !pending_ && noseDown_;
  return !pending_;
}

// The order matters: the press may change the phase whose conditions are tested next, and
// checkLost comes last so that a window opened in this tick is judged in it too.
bool CrewFollower::endOfTick(std::int64_t tick, const PanelHost& host) {
  const int before = phase_;
  pressIgnored_ = false;
  lostNow_.reset();
  if (pressTick_) {
    press(*pressTick_, host);
    pressTick_.reset();
  }
  // Refreshed at the end of each tick in these two phases, so on leaving them the last setting
  // remains as the baseline for Changed.
  if (phase_ == kClimb || phase_ == kBeforeTakeoff)
    savedSetting_ = static_cast<float>(host.token(kavel::token::kAltimeterSetting));
  if (phase_ == kDescent && !pending_ &&
      truncateToInt32(host.token(kavel::token::kPitchScaled) * kPitchScale) < kNoseDownBelow)
    noseDown_ = true;
  // An idle crew joins a flight already airborne.
  if (phase_ == 0) joinFlight(host);
  const CrewPhase* entry = crewPhaseOf(phase_);
  if (entry != nullptr && !entry->ends.empty() && entry->next >= 0 && watching()) {
    const bool met = entry->endsOnAny ? anyHolds(entry->ends, host, savedSetting_)
                                      : allHold(entry->ends, host, savedSetting_);
    // Conditions are tested once a tick, so they move the crew by at most one phase here.
    if (met) enterAfter(*entry, tick, false);
  }
  checkLost(tick);
  return phase_ != before;
}

std::string CrewFollower::ignoredWords(const IgnoredPress& press) {
  return "crew in phase " + std::to_string(press.phase) + " (" + phaseName(press.phase) +
         "): the button is ignored for " + std::to_string(press.moreCalls) + " more calls (to tick " +
         std::to_string(press.tick + press.moreCalls) + "), the wait of \"" + press.card + "\" (tick " +
         std::to_string(press.cardTick) + ")";
}

std::string CrewFollower::lostWords(const LostAnnouncement& lost, std::int64_t now) {
  std::string text = "\"" + lost.announcement + "\" lost";
  if (lost.card.empty()) {
    text += ": its delay came out at 0 (due by tick " + std::to_string(lost.dueBy) + ")";
  } else {
    text += " in the wait of \"" + lost.card + "\" (to " + std::to_string(lost.waitEnd) + "): due by tick " +
            std::to_string(lost.dueBy);
  }
  text += "; press the crew button";
  // Without a card waitEnd is 0 and this number means nothing, hence the test for a card below.
  // With a wait to 12590 it is 12541, and from that tick on the hint is left out, as a press works
  // at once.
  const std::int64_t worksFrom = lost.waitEnd - flow::kPressBringsAnnouncementAfter;
  if (!lost.card.empty() && now < worksFrom) text += " from tick " + std::to_string(worksFrom) + " on";
  return text;
}

std::string CrewFollower::pressOnlyWords(int phase) {
  const CrewPhase* entry = crewPhaseOf(phase);
  // Phase 0 is left out although a press starts it: it is the idle crew, not a step of the flight.
  if (entry == nullptr || entry->number == 0 || entry->button != flow::Button::Only) return "";
  std::string text = "the " + std::string(entry->name) + " ends only by the crew button";
  for (std::size_t i = 0; i < entry->buttonNeeds.size(); ++i)
    text += (i == 0 ? ", with " : " and ") + conditionWords(entry->buttonNeeds[i]);
  return text;
}

std::string CrewFollower::waitingWords(const PanelHost& host) const {
  const CrewPhase* entry = crewPhaseOf(phase_);
  if (entry == nullptr) return "";
  const auto now = [&](const Condition& condition) {
    return conditionNowWords(condition, valueOf(condition, host), static_cast<double>(savedSetting_));
  };
  // All button needs are listed with their present values, met or not, while the branch below
  // lists only the unmet end conditions.
  if (entry->button == flow::Button::Only) {
    std::string text = "waiting for the crew button";
    for (std::size_t i = 0; i < entry->buttonNeeds.size(); ++i)
      text += (i == 0 ? ", with " : " and ") + now(entry->buttonNeeds[i]);
    return text;
  }
  std::string unmet;
  for (const Condition& condition : entry->ends) {
    if (holds(condition, host, savedSetting_)) continue;
    unmet += (unmet.empty() ? "" : entry->endsOnAny ? " or " : ", ") + now(condition);
  }
  // Nothing unmet but not yet watched still gives a text, since the crew is then held by a step of
  // the phase and not by a value.
  if (unmet.empty() && watching()) return "";
  std::string text = "waiting for " + (unmet.empty() ? std::string("its conditions") : unmet);
  if (!watching() && entry->watchedFrom != nullptr) text += std::string(" (watched ") + entry->watchedFrom + ")";
  return text;
}

std::string CrewFollower::standing(std::int64_t tick, const PanelHost& host) const {
  std::string text = "crew in phase " + std::to_string(phase_) + " (" + phaseName(phase_) + ")";
  const CrewPhase* entry = crewPhaseOf(phase_);
  if (pending_ && lost_) {
    text += ": " + lostWords(*lost_, tick);
  } else if (pending_) {
    text += ", its announcement";
    if (entry != nullptr && entry->announcement != nullptr) text += " \"" + wordsOf(entry->announcement) + "\"";
    text += " still to come";
    if (due_) text += " (due by tick " + std::to_string(due_->second) + ")";
  } else if (const std::string waiting = waitingWords(host); !waiting.empty()) {
    text += ": " + waiting;
  }
  if (phase_ == 0) return text;
  // The crew's voices speak regardless; its hands only with their switches on.
  std::string off;
  std::size_t count = 0;
  const char* member = "";
  // `member` keeps the last switch found off and is used only when it is the only one; with two or
  // more off the text says "crew".
  for (const flow::CrewSwitch& crewSwitch : flow::kCrewSwitches) {
    const double value = std::trunc(host.value(host.find(crewSwitch.variable)));
    if (value != 0.0) continue;
    off += (off.empty() ? "" : ", ") + std::string(crewSwitch.variable) + " = 0";
    member = crewSwitch.member;
    ++count;
  }
  if (count == 0) return text;
  return text + "; the " + (count > 1 ? std::string("crew") : std::string(member)) + "'s hands are off (" + off + ")";
}

std::string CrewFollower::where(std::int64_t tick, const PanelHost& host) const {
  std::string text = "  " + standing(tick, host) + "\n";
  if (ignored_) text += "  the last press of the crew button, at tick " + std::to_string(ignored_->tick) + ": " +
                        ignoredWords(*ignored_) + "\n";
  return text;
}

}  // namespace kavelsim
