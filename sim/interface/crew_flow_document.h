// docs/crew-flow.md: how to move the crew and the stewardess through a flight, made from the crew's
// flow (sim/interface/crew_flow.h), the recordings' words and the tokens' units.
#ifndef KAVELSIM_CREW_FLOW_DOCUMENT_H
#define KAVELSIM_CREW_FLOW_DOCUMENT_H

#include <cstdint>
#include <ostream>
#include <string>

#include "sim/interface/crew_flow.h"

namespace kavelsim {

// The document, in Markdown (`kavelsim interface --crew-flow`).
void printCrewFlow(std::ostream& out);

// "56 s", "2 min 19 s": calls at the simulator's 18 a second.
std::string callsInSeconds(std::int64_t calls);

// The phase of that number, or nullptr for one the crew does not use.
const flow::CrewPhase* crewPhaseOf(std::int32_t number);

// "\"AI9_cnt\" above 600", "the flaps angle (token 907) between 15 and 25°".
std::string conditionWords(const flow::Condition& condition);

// What the crew waits for, with the value it finds: "PT500_RLS = 1 (now 0)", "parking brake (token 323)
// below 32000 (now 32767)"; `saved` is the setting a change is measured from.
std::string conditionNowWords(const flow::Condition& condition, double now, double saved);

}  // namespace kavelsim

#endif
