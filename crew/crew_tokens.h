// The simulator values the crew reads, one record each (the on-ground flag has one for the phase
// logic and one for the crew's actions). Every use refreshes its record first.
#ifndef KAVEL_CREW_CREW_TOKENS_H
#define KAVEL_CREW_CREW_TOKENS_H

#include "module/catalogue.h"
#include "module/gauge_abi.h"

namespace kavel::crew {

struct CrewTokens {
  TokenVariable flag13ForPhases{token::kPhaseFlag13, 0, 0.0};
  TokenVariable flag13ForActions{token::kPhaseFlag13, 0, 0.0};
  TokenVariable pitch{token::kPitchScaled, 0, 0.0};
  TokenVariable bank{token::kBank, 0, 0.0};
  TokenVariable altimeterSetting{token::kAltimeterSetting, 0, 0.0};
  TokenVariable brakes{token::kBrakes, 0, 0.0};
  TokenVariable parkingBrake{token::kParkingBrake, 0, 0.0};
  TokenVariable flapsHandle{token::kFlapsHandle, 0, 0.0};
  TokenVariable gearPosition{token::kGearPosition, 0, 0.0};
  TokenVariable verticalSpeedSign{token::kVerticalSpeedSign, 0, 0.0};
  TokenVariable spoilers{token::kSpoilers, 0, 0.0};
  TokenVariable airspeed{token::kAirspeed, 0, 0.0};
  TokenVariable engineFailed[3]{{token::kEngine1Failed, 0, 0.0},
                                {token::kEngine2Failed, 0, 0.0},
                                {token::kEngine3Failed, 0, 0.0}};
  TokenVariable engineCombustion[3]{{token::kEngine1Combustion, 0, 0.0},
                                    {token::kEngine2Combustion, 0, 0.0},
                                    {token::kEngine3Combustion, 0, 0.0}};
  TokenVariable starterEngaged{token::kStarterEngaged, 0, 0.0};
  TokenVariable height{token::kHeight, 0, 0.0};
  TokenVariable decisionHeight{token::kDecisionHeight, 0, 0.0};
  TokenVariable autopilot{token::kAutopilot, 0, 0.0};
  TokenVariable engineSpeed[3]{{token::kEngine1Speed, 0, 0.0},
                               {token::kEngine2Speed, 0, 0.0},
                               {token::kEngine3Speed, 0, 0.0}};
  TokenVariable mainPower{token::kMainPower, 0, 0.0};
  TokenVariable seatBeltSign{token::kSeatBeltSign, 0, 0.0};
  TokenVariable flapsAngle{token::kFlapsAngle, 0, 0.0};
};

// The records themselves, one set for the module.
CrewTokens& crewTokens();

}  // namespace kavel::crew

#endif
