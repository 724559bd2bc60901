/*
 * Writes the crew's flow tables out as a Markdown document and supplies the wording for conditions
 * and waits that it is built from. printCrewFlow is the way in: it writes fixed prose to the
 * stream and calls the section printers in the order the reader meets them. Those walk
 * kCrewPhases, kCrewSwitches and kCabinPhases and build their rows from small string helpers,
 * nearly all of which end in conditionWords, callsInSeconds or the wording of a recording.
 * settingWords takes conditionWords' sentence apart again, so the two must change together.
 * Nothing is kept between calls; the tables are constants.
 */
#include "sim/interface/crew_flow_document.h"

#include <cmath>

#include "sim/interface/recordings.h"
#include "sim/interface/tokens.h"

namespace kavelsim {
namespace {

using flow::Button;
using flow::Condition;
using flow::CrewPhase;
using flow::Check;

// Drops any fraction toward zero, so callsInSeconds rounds before it calls this.
std::int64_t wholeCalls(double calls) { return static_cast<std::int64_t>(calls); }

// Puts the quotes round the text without escaping any inside it; `text` must not be null.
std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

// What a recording of the crew's folder says, in quotes.
std::string said(const char* file) {
  return quoted(wordsOf(file).c_str()) + " (" + file + ")";
}

// Gives both ends in calls and in rounded time: 499 and 1498 become "499 to 1498 calls (28 s to 1
// min 23 s)".
std::string range(std::int64_t low, std::int64_t high) {
  return std::to_string(low) + " to " + std::to_string(high) + " calls (" + callsInSeconds(low) + " to " +
         callsInSeconds(high) + ")";
}

// These two widen the table's 32-bit counts to the 64 bits that range and callsInSeconds take.
// They mean something only for a delay with a spread: for kAtOnce the latest comes out at 0 + 0 -
// 2 = -2, so callers rule out a spread of 0 first.
std::int64_t soonest(const flow::Delay& delay) { return flow::soonestAfter(delay); }
std::int64_t latest(const flow::Delay& delay) { return flow::latestAfter(delay); }

// The largest draw adds spread - 1 and the loading call counts one off, so {200, 300} reads "199
// to 498 calls".
std::string delayWords(const flow::Delay& delay) { return range(soonest(delay), latest(delay)); }

// A number with no row, such as 13, gives the bare "phase 13" without a name.
std::string phaseTitle(std::int32_t number) {
  const CrewPhase* phase = crewPhaseOf(number);
  return "phase " + std::to_string(number) + (phase ? std::string(" (") + phase->name + ")" : std::string());
}

// Commas go between all but the last two conditions, which `last` joins: "a, b and c". With a
// single condition `last` is never used, and an empty span gives an empty string.
std::string joined(std::span<const Condition> conditions, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (i > 0) text += i + 1 == conditions.size() ? last : ", ";
    text += conditionWords(conditions[i]);
  }
  return text;
}

// A Markdown cell: a bar would end it.
std::string cell(const std::string& text) {
  // Table text goes through here one character at a time; each bar gets a backslash before it.
  // Both branches build a std::string so that the conditional has one type.
  std::string out;
  for (const char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

// What the panel does to make a condition hold: "set \"AI9_sw\" to 1", "bring engine 1 speed (token 625)
// above 44%".
std::string settingWords(const Condition& condition) {
  // The sentence is rebuilt from conditionWords' own text rather than from the condition, so
  // names, token numbers and units come out alike in both. The separators searched for below must
  // stay exactly those conditionWords writes.
  const std::string words = conditionWords(condition);
  if (condition.check == Check::Equals) {
    const std::string reads = condition.variable != nullptr ? " reads " : " at ";
    // The search runs from the end because the subject comes first and could hold the same word;
    // the last match is the one before the value.
    const std::size_t at = words.rfind(reads);
    return "set " + words.substr(0, at) + " to " + words.substr(at + reads.size());
  }
  if (condition.check == Check::OneOf) {
    // In `"X" 2 or 5` the last " or " is found first, then the space before the 2. The cut falls
    // there, which gives `set "X" to 2 or 5`. It relies on the first value having no space in it,
    // which is why conditionWords writes that one without a unit.
    const std::size_t value = words.rfind(' ', words.rfind(" or ") - 1);
    return "set " + words.substr(0, value) + " to" + words.substr(value);
  }
  if (condition.check == Check::Changed) {
    // Only the word " changed" is cut out; what follows it stays, so the result reads "change the
    // ... from the value saved in the climb".
    const std::size_t changed = words.find(" changed");
    return "change the " + words.substr(0, changed) + words.substr(changed + std::string(" changed").size());
  }
  // Above, Below and Between already read well after the verb and need no cutting.
  return "bring " + words;
}

// The verb is written once for a run of conditions that take the same one.
std::string settings(std::span<const Condition> conditions, const char* last) {
  // For the line-up conditions this gives "bring A below 2, set B to 0, C to 0, bring D between
  // ... and E below 5": "set" and "bring" are written again only where the verb changes.
  std::string text;
  std::string verb;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (i > 0) text += i + 1 == conditions.size() ? last : ", ";
    std::string words = settingWords(conditions[i]);
    // The verb is taken with its trailing space, before anything is erased, so that the erase
    // leaves no gap and the next condition is compared with the verb even when it was not written.
    const std::string thisVerb = words.substr(0, words.find(' ') + 1);
    if (thisVerb == verb) words.erase(0, verb.size());
    verb = thisVerb;
    text += words;
  }
  return text;
}

// Puts together up to three parts: the conditions, the note and the recording played at the end.
// The recording's "; " is written whatever comes before it, so a row with an endRecording needs
// conditions or a note too. endsNote may be empty but not null, as its first character is read.
std::string endsText(const CrewPhase& phase) {
  std::string text;
  if (!phase.ends.empty()) text = joined(phase.ends, phase.endsOnAny ? " or " : " and ");
  if (phase.endsNote[0] != '\0') text += (text.empty() ? "" : "; ") + std::string(phase.endsNote);
  if (phase.endRecording != nullptr)
    text += "; the " + std::string(speakerOf(phase.endRecording)) + " says " + said(phase.endRecording);
  return text;
}

// What a press needs besides is added only where the row names it: phases 0 and 12 for a press
// that alone ends the phase, phase 10 for one that counts as the conditions.
std::string buttonText(const CrewPhase& phase) {
  switch (phase.button) {
    case Button::Only:
      return "ends the phase" +
             (phase.buttonNeeds.empty() ? std::string() : ", with " + joined(phase.buttonNeeds, " and "));
    case Button::Ends:
      return "counts as the conditions met" +
             (phase.buttonNeeds.empty() ? std::string() : ", but only with " + joined(phase.buttonNeeds, " and "));
    case Button::Nothing: break;
  }
  return "does not end the phase";
}

// The delay belongs to the phase being left, the announcement to the one being entered. A spread
// of 0 is answered before delayWords is reached, since a range has no meaning there.
std::string nextText(const CrewPhase& phase) {
  if (phase.next < 0) return "";
  if (phase.delay.spread == 0) return phaseTitle(phase.next) + " at once";
  const CrewPhase* next = crewPhaseOf(phase.next);
  const std::string announcement =
      next != nullptr && next->announcement != nullptr ? said(next->announcement) : std::string("its announcement");
  // A press that ends the phase loads the countdown itself, all but the one that starts the crew.
  if (phase.button == Button::Only && phase.number != 0)
    return phaseTitle(phase.next) + "; " + announcement + " " + std::to_string(flow::kPressBringsAnnouncementAfter) +
           " calls after the press";
  // Phase 0 comes here although only the button ends it: its press does not hurry the
  // announcement, so the text gives the full 499 to 1498 calls.
  std::string text = phaseTitle(phase.next) + "; " + announcement + " " + delayWords(phase.delay) + " later";
  if (phase.button == Button::Ends)
    text += " (" + std::to_string(flow::kPressBringsAnnouncementAfter) + " calls after a press that ends the phase)";
  return text;
}

// Writes one phase as a two-column table and leaves out the rows that have nothing to say. `says`
// and `hands` are tested by their first character, so a row without them holds "" and not null.
void printPhase(std::ostream& out, const CrewPhase& phase) {
  out << "### Phase " << phase.number << ": " << phase.name << "\n\n| | |\n|---|---|\n";
  if (phase.announcement != nullptr) {
    out << "| announcement | " << cell(said(phase.announcement));
    if (phase.cardWait > 0)
      out << "; then no other announcement for " << phase.cardWait << " calls (" << callsInSeconds(phase.cardWait) << ")";
    out << " |\n";
  }
  const std::string ends = endsText(phase);
  if (!ends.empty()) {
    // A null watchedFrom means the usual start, after the announcement, or no words at all if the
    // phase has none. The lead-in is then dropped where there are no conditions to watch (phases
    // 0, 12 and 17), so that the note stands alone.
    std::string from = phase.watchedFrom != nullptr ? phase.watchedFrom
                       : phase.announcement != nullptr ? "once the announcement has played"
                                                       : "";
    if (!from.empty() && !phase.ends.empty()) from += ": ";
    else from.clear();
    out << "| moves on when | " << cell(from + ends) << " |\n";
  }
  out << "| the crew button | " << cell(buttonText(phase));
  if (phase.announcement != nullptr) out << "; brings a pending announcement " << flow::kPressBringsAnnouncementAfter << " calls later";
  out << " |\n";
  // Phase 0 is a real successor, that of phase 19, so the test is for a negative number and not
  // for zero.
  if (phase.next >= 0) out << "| next | " << cell(nextText(phase)) << " |\n";
  if (phase.says[0] != '\0') out << "| callouts | " << cell(phase.says) << " |\n";
  if (phase.hands[0] != '\0') out << "| crew's hands | " << cell(phase.hands) << " |\n";
  out << "\n";
}

// Writes one table from two passes: first the waits that follow a card, then the delays before an
// announcement.
void printWaits(std::ostream& out) {
  out << "## The waits\n\n"
         "Counted from the call of the moment named first: a card's wait ends that many calls later, when an\n"
         "announcement may play again; an announcement comes that many calls after the call that entered its\n"
         "phase, or after the press.\n\n"
         "| after | what waits | calls | at 18 a second |\n|---|---|---|---|\n";
  for (const CrewPhase& phase : flow::kCrewPhases)
    if (phase.cardWait > 0)
      out << "| " << said(phase.announcement) << " | every announcement | " << phase.cardWait << " | "
          << callsInSeconds(phase.cardWait) << " |\n";
  out << "| a press of the crew button | the pending announcement | " << flow::kPressBringsAnnouncementAfter << " | "
      << callsInSeconds(flow::kPressBringsAnnouncementAfter) << " |\n";
  for (const CrewPhase& phase : flow::kCrewPhases) {
    // The row is named after the phase entered but its calls come from the phase left: phase 3's
    // {1000, 500} gives "entering phase 4" with 999 to 1498. Phases that follow at once have no
    // announcement to wait for and get no row.
    if (phase.next < 0 || phase.delay.spread == 0) continue;
    const CrewPhase* next = crewPhaseOf(phase.next);
    if (next == nullptr || next->announcement == nullptr) continue;
    // This is phase 12: only a press ends it, and that press sets the countdown itself, so the row
    // shows 49 calls and not the range from its delay.
    if (phase.button == Button::Only && phase.number != 0) {
      out << "| entering " << phaseTitle(phase.next) << ", by the press | " << said(next->announcement) << " | "
          << flow::kPressBringsAnnouncementAfter << " | " << callsInSeconds(flow::kPressBringsAnnouncementAfter) << " |\n";
      continue;
    }
    out << "| entering " << phaseTitle(phase.next) << " | " << said(next->announcement) << " | " << soonest(phase.delay)
        << " to " << latest(phase.delay) << " | " << callsInSeconds(soonest(phase.delay)) << " to "
        << callsInSeconds(latest(phase.delay)) << " |\n";
  }
  out << "\nA delay that comes out at 0 (possible where the table begins at 0) never announces: the crew\n"
         "waits with its announcement pending until the crew button.\n\n";
}

// The table's rows come from kCrewSwitches, but the prose round it names variables and phase 5 by
// hand, so a change to the switches or to that phase has to be made here as well.
void printSwitches(std::ostream& out) {
  out << "## The crew switches\n\n"
         "The crew's voices always speak. Two switches decide whether two of its members also work the cockpit,\n"
         "each a named variable that the cockpit state file keeps under [Crew] (Kavel.ini ships both at 0):\n\n"
         "| switch | in Kavel.ini | at 1 | at 0 |\n|---|---|---|---|\n";
  for (const flow::CrewSwitch& crewSwitch : flow::kCrewSwitches)
    out << "| " << quoted(crewSwitch.variable) << " | " << crewSwitch.stateFileKey << " | the " << crewSwitch.member
        << "'s hands do the work of the phases' \"crew's hands\" rows that name him | the " << crewSwitch.member
        << " only speaks |\n";
  out << "\nWith a switch at 0 the panel must meet the conditions that member's hands would have met: in\n"
         "phase 5, for one, the co-pilot sets \"PT500_RLS\" and \"PT500_AP\" himself only with \"Virt Crew 2P\" at 1.\n"
         "The walk-through below meets every condition from the panel, as with both switches at 0. With the\n"
         "engineer's switch at 0 and the co-pilot's at 1, the co-pilot loads the after-landing countdown himself,\n"
         "so his part of the after-landing work is made all the same. kavelsim's timeline and failure report say\n"
         "\"the crew's hands are off\" with the switch that is at 0 when the crew waits.\n\n";
}

// Returns null for a phase with no entry in kPhaseHowTo; the walk-through then prints the
// conditions alone.
const char* howTo(std::int32_t phase) {
  for (const flow::PhaseHowTo& entry : flow::kPhaseHowTo)
    if (entry.phase == phase) return entry.how;
  return nullptr;
}

// The walk-through, every phase in the order of the flight. A phase's conditions met, or the crew
// button pressed, too soon after the last card would bring the next announcement within that card's
// wait: each step says how long after the card it must come.
void printWalkthrough(std::ostream& out) {
  out << "## From cold to parked after landing\n\n"
         "What the panel does, phase by phase, read off the table above, from an aircraft parked with its engines\n"
         "stopped to the same aircraft parked after the flight. Each step meets every condition of its phase\n"
         "with the variable or token and the value that meets it. If an announcement does not come within its\n"
         "delay, it fell in the wait of the card before it: press the crew button once that wait is over.\n\n";
  int step = 1;
  // The card whose wait may still run when the next announcement falls due, or null. It outlives
  // its own step when the following phase has no announcement: phase 7's card is still held in
  // step 8, and phase 11's in step 12.
  const CrewPhase* lastCard = nullptr;
  for (const CrewPhase& phase : flow::kCrewPhases) {
    // Steps count the rows from 1, so phase 0 is step 1; because 13 is skipped, step and phase
    // number agree from 14 on.
    out << step++ << ". " << "Phase " << phase.number << " (" << phase.name << "): ";
    const char* how = howTo(phase.number);
    // Phase 17 is the row with next -1: its announcement moves the crew on, so the title is made
    // from number + 1 and the rest of the step is skipped. Such a row must have an announcement,
    // as said() builds its text from the file name.
    if (phase.next < 0) {
      out << said(phase.announcement) << " alone takes the crew on to " << phaseTitle(phase.number + 1)
          << "; if it falls in the wait of the card before it, press the crew button after that wait.\n";
      continue;
    }
    if (phase.announcement != nullptr) out << "when " << said(phase.announcement) << " has played, ";
    if (phase.button == Button::Only) {
      out << "press the crew button with " << joined(phase.buttonNeeds, " and ");
      if (how != nullptr) out << " " << how;
    } else if (phase.ends.empty()) {
      out << (how != nullptr ? how : "nothing");
    } else {
      if (how != nullptr) out << how << ": ";
      out << settings(phase.ends, phase.endsOnAny ? " or " : " and ");
      if (phase.button == Button::Ends) out << " (or press the crew button)";
    }
    // Set before the sum below, because a phase's own card is the one its successor's announcement
    // must wait out.
    if (phase.cardWait > 0) lastCard = &phase;
    // When the next announcement may come at the soonest, from the call the phase ends in.
    const CrewPhase* next = phase.next >= 0 ? crewPhaseOf(phase.next) : nullptr;
    // The test on the spread also keeps `soonest` from being asked about a phase that follows at
    // once.
    const bool announces = next != nullptr && next->announcement != nullptr && phase.delay.spread > 0;
    if (announces && lastCard != nullptr) {
      const std::int64_t soonestCall =
          phase.button == Button::Only && phase.number != 0 ? flow::kPressBringsAnnouncementAfter : soonest(phase.delay);
      // Phase 1's card waits 1000 calls and phase 2's announcement comes 199 calls after phase 1
      // ends at the soonest, so the step asks for 801 calls after the card. Phase 12 uses the
      // press instead: 2500 - 49 = 2451. In step 8 the sum is 500 - 499 = 1, and nothing is
      // printed.
      const std::int64_t after = lastCard->cardWait - soonestCall;
      // A call at least: the phase's conditions are met after its announcement's own call.
      if (after > 1)
        out << ", " << after << " calls (" << callsInSeconds(after) << ") or more after "
            << quoted(wordsOf(lastCard->announcement).c_str()) << " so that " << said(next->announcement)
            << " falls after its wait";
    }
    // An announcement that plays after the wait ends it for the steps that follow.
    if (announces) lastCard = nullptr;
    if (phase.next >= 0) out << ". Then " << nextText(phase);
    out << ".\n";
  }
  out << "\nscenarios/cold_start.scn flies this whole way, from `cockpit parked` to main power off at the stand,\n"
         "and checks each announcement.\n\n";
}

// All of this is fixed text. The 50 m, 1500 m and phases 12, 14 and 15 in it repeat kJoinFlight,
// so a change there must be carried over by hand.
void printEveryPhase(std::ostream& out) {
  out << "## In every phase\n\n"
         "Whatever the phase, phase 0 included:\n\n"
         "- moving (speed above 0), the engineer calls \"gear up\" when token 332 comes to 0 and \"gear down\" when it\n"
         "  rises above 15000; \"gear down\" between 50 and 1500 m before phase 15 shows a message box (\"oo\") and\n"
         "  takes the crew to phase 15 with its descent already made;\n"
         "- the flap callouts as the flaps angle (token 907) reaches 20 (with the handle, token 328, above 0), 35\n"
         "  and below 2;\n"
         "- engine failures (tokens 564, 574, 584 at 1) and fires (\"Fire_N\" or \"FireEng_N\" above 1), once each;\n"
         "- airborne and idle (height above 50 m, speed above 0), or on a press below phase 14, the crew joins the\n"
         "  flight: phase 15 below 1500 m, phase 12 from 1500 m up, with no announcement.\n\n";
}

// The two delays in the opening text come from the constants, 999 to 4998 and 1999 to 6998 calls.
// The rows' longDelay flag is not read here: the prose itself says which announcement takes the
// long one.
void printCabin(std::ostream& out) {
  out << "## The stewardess\n\n"
         "She needs no button: each step waits for the cabin's signs or a token, then she announces after\n"
         << delayWords(flow::kCabinShortDelay) << " later (the flight information\n"
         << delayWords(flow::kCabinLongDelay) << " later). She answers calls (\"Stewardess Call\" 1 to 4) while\n"
            "\"SPU2 sel\" reads 2. \"No smoking\" switched off before her last step changes nothing.\n\n"
            "| her phase | waits for | then, after her delay (an odd phase counting down) |\n|---|---|---|\n";
  for (const flow::CabinPhase& phase : flow::kCabinPhases) {
    out << "| " << phase.number << " | " << cell(conditionWords(phase.condition)) << ": " << phase.meaning << " | ";
    if (phase.announcement != nullptr) {
      out << quoted(wordsOf(phase.announcement).c_str()) << " (" << phase.announcement << ")";
      // These two additions hang on the phase number and not on a field of the table, so
      // renumbering a cabin phase means changing them too.
      if (phase.number == 10) out << ", or \"" << wordsOf("st_turb.wav") << "\" (st_turb.wav) above 60 knots of ground speed";
      if (phase.number == 12) out << "; the sign off again returns her to phase 10";
    } else if (phase.next == 0) {
      out << "phase 0: the next flight";
    } else {
      out << "the cabin seat-belt sign (66389) after the short delay";
    }
    out << " |\n";
  }
  out << "\n";
}

}  // namespace

// Rounds to the nearest second and then splits off the minutes: 2500 calls are 138.9 s and read "2
// min 19 s", 49 calls read "3 s".
std::string callsInSeconds(std::int64_t calls) {
  const std::int64_t seconds = wholeCalls(std::round(static_cast<double>(calls) / flow::kCallsPerSecond));
  std::string text;
  if (seconds >= 60) {
    text += std::to_string(seconds / 60);
    text += " min";
  }
  // Seconds are left out only after whole minutes, so 1080 calls read "1 min" while 0 calls still
  // read "0 s" and never an empty string.
  if (seconds < 60 || seconds % 60 != 0) {
    if (!text.empty()) text += ' ';
    text += std::to_string(seconds % 60);
    text += " s";
  }
  return text;
}

// Searches by number because the rows skip 13: phase 14 sits at index 13. The pointer is into the
// constant table, so it stays valid and is not the caller's to free; it is null for a number with
// no row.
const CrewPhase* crewPhaseOf(std::int32_t number) {
  for (const CrewPhase& phase : flow::kCrewPhases)
    if (phase.number == number) return &phase;
  return nullptr;
}

// States a condition as the document prints it. settingWords cuts this text at " reads ", " at ",
// " or " and " changed", so rewording any of them breaks the walk-through's instructions.
std::string conditionWords(const Condition& condition) {
  // Only a token is looked up; one without a note is still named by its number.
  const interface::TokenNote* note = condition.variable != nullptr ? nullptr : tokenNoteOf(condition.token);
  const std::string subject = condition.variable != nullptr ? quoted(condition.variable)
                              : note != nullptr ? std::string(note->name) + " (token " + std::to_string(condition.token) + ")"
                                                : "token " + std::to_string(condition.token);
  const auto value = [&](double v) {
    return condition.variable != nullptr ? plainNumber(v) : tokenValue(condition.token, v);
  };
  switch (condition.check) {
    case Check::Equals: return subject + (condition.variable != nullptr ? " reads " : " at ") + value(condition.a);
    case Check::Above: return subject + " above " + value(condition.a);
    case Check::Below: return subject + " below " + value(condition.a);
    case Check::Between:
      // The lower bound is a plain number and only the upper one is written in the token's units,
      // so that a unit is not given twice.
      return subject + " between " + plainNumber(condition.a) + " and " + value(condition.b);
    case Check::OneOf: return subject + " " + plainNumber(condition.a) + " or " + value(condition.b);
    case Check::Changed: return subject + " changed from the value saved in the climb";
  }
  return subject;
}

// Tells what a condition asks for beside the value it has now. Unlike in conditionWords a
// variable's name stands without quotes and with " = ", and no other function here takes this text
// apart. `saved` is read only for Changed, where it takes the place of the fixed words about the
// climb.
std::string conditionNowWords(const Condition& condition, double now, double saved) {
  const interface::TokenNote* note = condition.variable != nullptr ? nullptr : tokenNoteOf(condition.token);
  const std::string subject = condition.variable != nullptr ? std::string(condition.variable)
                              : note != nullptr ? std::string(note->name) + " (token " + std::to_string(condition.token) + ")"
                                                : "token " + std::to_string(condition.token);
  const auto value = [&](double v) {
    return condition.variable != nullptr ? plainNumber(v) : tokenValue(condition.token, v);
  };
  std::string text;
  switch (condition.check) {
    case Check::Equals: text = subject + (condition.variable != nullptr ? " = " : " at ") + value(condition.a); break;
    case Check::Above: text = subject + " above " + value(condition.a); break;
    case Check::Below: text = subject + " below " + value(condition.a); break;
    case Check::Between: text = subject + " between " + plainNumber(condition.a) + " and " + value(condition.b); break;
    case Check::OneOf: text = subject + " " + plainNumber(condition.a) + " or " + value(condition.b); break;
    case Check::Changed: text = subject + " changed from " + value(saved); break;
  }
  return text + " (now " + value(now) + ")";
}

// The order of the sections matters to their text: the switches speak of "the walk-through below"
// and the walk-through of "the table above". The waits of 49, 500, 1000 and 2500 calls in the
// prose here are typed out, so they must follow the tables by hand when those change.
void printCrewFlow(std::ostream& out) {
  out << "# The crew's flow: what moves the crew and the stewardess on\n\n"
         "Made by `kavelsim interface --crew-flow` from kavelsim's table of the crew's flow, which the crew's\n"
         "and the cabin's unit tests hold against the module; a test keeps this file equal to it. Waits are\n"
         "counted in calls of the gauge: the simulator calls each gauge about 18 times a second, and so does\n"
         "kavelsim at its default `rate 18`; the seconds here are at that rate. Token units are those of\n"
         "docs/panel-interface.md.\n\n";
  printSwitches(out);
  out << "## How the crew moves on\n\n"
         "The crew follows a flight through numbered phases, 0 to 19 (13 is not used). In each phase:\n\n"
         "1. **The announcement.** Entering a phase, the crew waits a random number of calls, the phase's\n"
         "   delay, then announces it with a checklist card or a callout. Until it has played, the crew does not\n"
         "   watch the phase's conditions (phases 4 and 11 watch theirs at once).\n"
         "2. **The card's wait.** After \"crew ready\", a checklist card or \"ready to taxi\", no announcement\n"
         "   may play for 1000, 2500 or 500 calls. An announcement due within that wait is lost: the crew stays\n"
         "   in its phase, the announcement pending, and only the crew button brings it.\n"
         "3. **The conditions.** Once the announcement has played, the crew watches the phase's conditions\n"
         "   (below); when they hold it moves to the next phase, whose delay begins.\n"
         "4. **The crew button.** The panel sets \"bi kkp\" to 1; the crew reads it on its next call and sets it\n"
         "   back to 0. A press brings a pending announcement 49 calls later, if the card's wait is over by\n"
         "   then, and in the phases that say so it also counts as the conditions met. A press whose 49 calls\n"
         "   end within the card's wait brings nothing: press again after the wait.\n\n"
         "How a cold start stalls: a press at once after \"crew ready\" counts as phase 1's conditions, so the\n"
         "crew moves to phase 2, and the press brings phase 2's announcement 49 calls later, within the 1000\n"
         "calls of \"crew ready\": it is lost. The crew now waits in phase 2 with its announcement pending, and\n"
         "every press before the wait is over is ignored. kavelsim's timeline and a failed expectation say so:\n"
         "\"crew in phase 2 (APU start): the button is ignored for 875 more calls\".\n\n"
         "## The phases\n\n";
  for (const CrewPhase& phase : flow::kCrewPhases) printPhase(out, phase);
  printWaits(out);
  printWalkthrough(out);
  printEveryPhase(out);
  printCabin(out);
}

}  // namespace kavelsim
