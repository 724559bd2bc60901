// Who uses each name and token: which names the module creates and which the panel's other gauges
// must, and which of the module's gauges test, write or read each. kavelsim creates the looked-up
// names from it, as the panel would, and a reference for panel makers can be made from it.
#ifndef KAVEL_MODULE_VARIABLE_USES_H
#define KAVEL_MODULE_VARIABLE_USES_H

#include <cstdint>

#include "module/token_ids.h"
#include "module/variable_names.h"

namespace kavel {

// Who, among the module's gauges, touches a name. Bits, so one entry can list several.
enum Role : std::uint16_t {
  // An empty mask. On a created name it still leaves the implied load and save, so k3DCrew, with
  // this value in both fields, is not an unused variable.
  kNobody = 0,
  // Listed only for writes that go beyond the implied load: the parked-time drift changes
  // kArretir1, kArretir2 and kGMKp after they are created and then sets kGMKp2.
  kStateFile = 1,
  // Combines with other bits by adding its own: kStateFile | kCrew is 1 + 2 = 3.
  kCrew = 2,
  // Writes a single name, kStewardessCall. Its other inputs are three more names and four tokens,
  // among them the airspeed and the height.
  kCabin = 4,
  // Works from tokens for its inputs (position, altitude, heading and parking brake) and tests no
  // named variable; kTugState is the one name it writes.
  kTug = 8,
  // Appears only in the token table. The kAI9Sw and kAI9Cnt names are tested by the crew, not by
  // this gauge.
  kAi9Gauge = 16,
  // Reads the three engine lever tokens, and both tests and writes kSound.
  kSoundGauge = 32,
  // Like kAi9Gauge, it touches no named variable and reads one token.
  kAircondGauge = 64,
  // The opposite case: it uses two names, kMyPan and kELSel, and no token.
  kPanGauge = 128,
  // The ninth bit, which is why the masks are 16 bits wide: in 8 bits this role would vanish. A
  // new role takes the next power of two, 512, and the type has room up to 32768.
  kSquawkGauge = 256,
};

// Repeats what the choice of table already says, so that an entry handed on by itself still tells
// who has to register the name.
enum class Creator : std::uint8_t { Module, PanelGauges };

// An aggregate filled by position. The two masks have the same type, so swapping them compiles
// without complaint and reverses the meaning: {kVirtFail, Module, kCrew, kNobody} says that the
// crew tests the name and nobody writes it.
struct NamedVariableInfo {
  // Points at a constant of kavel::var, which lives as long as the program, so entries can be
  // copied freely. Compare the text with case respected, or "Seat belts" and "Seat Belts" become
  // one.
  const char* name;
  Creator creator;
  // Check a role with &, not ==, because an entry may hold several.
  std::uint16_t testedBy;   // Role bits (the state file's own load and save are implied for created names)
  // kSoundGauge | kCrew is 32 + 2 = 34. The OR yields an int, which the braces accept only because
  // it is a constant that fits in 16 bits.
  std::uint16_t writtenBy;  // Role bits, as above
};

// The entries follow the order of the constants in variable_names.h, which makes a missing one
// easy to spot. They are not sorted by text, so finding a name means walking the table.
inline constexpr NamedVariableInfo kCreatedVariables[] = {
    {var::k3DCrew, Creator::Module, kNobody, kNobody},
    {var::k3DPax, Creator::Module, kNobody, kNobody},
    {var::k3DYoke, Creator::Module, kNobody, kNobody},
    {var::kVirtFail, Creator::Module, kCrew, kNobody},
    {var::kVirtCrewBI, Creator::Module, kCrew, kNobody},
    {var::kVirtCrew2P, Creator::Module, kCrew, kNobody},
    {var::kACT5On, Creator::Module, kNobody, kCrew},
    {var::kGMKp, Creator::Module, kCrew, kStateFile | kCrew},
    {var::kGMKLat, Creator::Module, kNobody, kNobody},
    {var::kArretir1, Creator::Module, kCrew, kStateFile},
    {var::kArretir2, Creator::Module, kCrew, kStateFile},
    {var::kBooster, Creator::Module, kCrew, kCrew},
    {var::kPT500RLS, Creator::Module, kCrew, kCrew},
    {var::kPT500AP, Creator::Module, kCrew, kCrew},
    {var::kManSw, Creator::Module, kNobody, kCrew},
    {var::kPPSSound, Creator::Module, kNobody, kNobody},
    {var::kKrObd, Creator::Module, kNobody, kNobody},
    {var::kKrKol, Creator::Module, kNobody, kNobody},
    {var::kRTUSw, Creator::Module, kNobody, kNobody},
    {var::kSPUSel, Creator::Module, kNobody, kNobody},
    {var::kSPU2Sel, Creator::Module, kCabin, kNobody},
    {var::kDvornik, Creator::Module, kNobody, kNobody},
    {var::kVent, Creator::Module, kNobody, kNobody},
    {var::kFaryVyp, Creator::Module, kCrew, kCrew},
    {var::kAPReady, Creator::Module, kNobody, kNobody},
    {var::kAPOn, Creator::Module, kNobody, kNobody},
    {var::kAPSw, Creator::Module, kNobody, kNobody},
    {var::kAPHtang, Creator::Module, kNobody, kNobody},
    {var::kARK1Sel, Creator::Module, kNobody, kNobody},
    {var::kARK1L100, Creator::Module, kNobody, kNobody},
    {var::kARK1L10, Creator::Module, kNobody, kNobody},
    {var::kARK1L1, Creator::Module, kNobody, kNobody},
    {var::kARK1R100, Creator::Module, kNobody, kNobody},
    {var::kARK1R10, Creator::Module, kNobody, kNobody},
    {var::kARK1R1, Creator::Module, kNobody, kNobody},
    {var::kARK2Sel, Creator::Module, kNobody, kNobody},
    {var::kARK2L100, Creator::Module, kNobody, kNobody},
    {var::kARK2L10, Creator::Module, kNobody, kNobody},
    {var::kARK2L1, Creator::Module, kNobody, kNobody},
    {var::kARK2R100, Creator::Module, kNobody, kNobody},
    {var::kARK2R10, Creator::Module, kNobody, kNobody},
    {var::kARK2R1, Creator::Module, kNobody, kNobody},
    {var::kDUAHeat, Creator::Module, kCrew, kCrew},
    {var::kRIOInd, Creator::Module, kCrew, kCrew},
    {var::kPOSAuto, Creator::Module, kNobody, kCrew},
    {var::kPOSSel, Creator::Module, kNobody, kCrew},
    {var::kPOSEng1, Creator::Module, kNobody, kCrew},
    {var::kPOSEng2, Creator::Module, kNobody, kCrew},
    {var::kPOSEng3, Creator::Module, kNobody, kCrew},
    {var::kPOSRIOSel, Creator::Module, kCrew, kCrew},
    {var::kSteklo, Creator::Module, kNobody, kCrew},
    {var::kStekloSel, Creator::Module, kNobody, kCrew},
    {var::kSRDDrop, Creator::Module, kNobody, kNobody},
    {var::kSRDCondSw, Creator::Module, kCrew, kCrew},
    {var::kSRDVozdSw, Creator::Module, kNobody, kCrew},
    {var::kSRDRezSw, Creator::Module, kCrew, kCrew},
    {var::kSRDEkipSw, Creator::Module, kNobody, kNobody},
    {var::kSRDTsalonSw, Creator::Module, kNobody, kCrew},
    {var::kSRDTzad, Creator::Module, kNobody, kNobody},
    {var::kSRDAlt, Creator::Module, kNobody, kNobody},
    {var::kNoSmoking, Creator::Module, kCabin, kNobody},
    {var::kSeatBeltsCrew, Creator::Module, kNobody, kCrew},
    {var::kCO70Digit1, Creator::Module, kNobody, kNobody},
    {var::kCO70Digit2, Creator::Module, kNobody, kNobody},
    {var::kCO70Digit3, Creator::Module, kNobody, kNobody},
    {var::kCO70Digit4, Creator::Module, kNobody, kNobody},
    {var::kCO70Sw, Creator::Module, kSquawkGauge, kNobody},
    {var::kCO70Mode, Creator::Module, kSquawkGauge, kNobody},
};

// Same order rule as above. kGMKp2 is the one entry here that the state file writes, so a panel,
// or kavelsim in its place, has to supply it along with the names the gauges use.
inline constexpr NamedVariableInfo kLookedUpVariables[] = {
    {var::k2077Main, Creator::PanelGauges, kNobody, kCrew},
    {var::k2077Germ, Creator::PanelGauges, kNobody, kCrew},
    {var::kAI25EngSel, Creator::PanelGauges, kCrew, kNobody},
    {var::kAI25Sw, Creator::PanelGauges, kCrew, kNobody},
    {var::kAI9Sw, Creator::PanelGauges, kCrew, kNobody},
    {var::kAI9Cnt, Creator::PanelGauges, kCrew, kNobody},
    {var::kEngstartCover, Creator::PanelGauges, kCrew, kNobody},
    {var::kBiKkp, Creator::PanelGauges, kCrew, kCrew},
    {var::kMaintenanceMan, Creator::PanelGauges, kCrew, kCrew},
    {var::kFarySvet, Creator::PanelGauges, kNobody, kCrew},
    {var::kFarySvetL, Creator::PanelGauges, kCrew, kNobody},
    {var::kFarySvetR, Creator::PanelGauges, kCrew, kNobody},
    {var::kFire1, Creator::PanelGauges, kCrew, kNobody},
    {var::kFire2, Creator::PanelGauges, kCrew, kNobody},
    {var::kFire3, Creator::PanelGauges, kCrew, kNobody},
    {var::kFireEng1, Creator::PanelGauges, kCrew, kNobody},
    {var::kFireEng2, Creator::PanelGauges, kCrew, kNobody},
    {var::kFireEng3, Creator::PanelGauges, kCrew, kNobody},
    {var::kGMKMk, Creator::PanelGauges, kNobody, kCrew},
    {var::kGMKp2, Creator::PanelGauges, kNobody, kStateFile | kCrew},
    {var::kOblC, Creator::PanelGauges, kCrew, kCrew},
    {var::kOblL, Creator::PanelGauges, kCrew, kCrew},
    {var::kOblR, Creator::PanelGauges, kCrew, kCrew},
    {var::kOknoLeft, Creator::PanelGauges, kCrew, kNobody},
    {var::kOknoRight, Creator::PanelGauges, kCrew, kCrew},
    {var::kRTU, Creator::PanelGauges, kCrew, kNobody},
    {var::kSP50, Creator::PanelGauges, kNobody, kCrew},
    {var::kStekloIce, Creator::PanelGauges, kCrew, kNobody},
    {var::kSound, Creator::PanelGauges, kSoundGauge, kSoundGauge | kCrew},
    {var::kStewardessCall, Creator::PanelGauges, kCabin, kCabin},
    {var::kSeatBeltsCabin, Creator::PanelGauges, kCabin, kNobody},
    {var::kTugState, Creator::PanelGauges, kNobody, kTug},
    {var::kMyPan, Creator::PanelGauges, kPanGauge, kPanGauge},
    {var::kELSel, Creator::PanelGauges, kPanGauge, kNobody},
    {var::kCO70Ident, Creator::PanelGauges, kSquawkGauge, kSquawkGauge},
};

// Has no mask for writers: the table records tokens as inputs only.
struct TokenInfo {
  // Each token constant has one entry, with its readers merged into the mask, however many records
  // hold the token.
  std::uint32_t id;
  // kParkingBrake has kCrew | kTug, 2 + 8 = 10, so a test for equality with kTug would miss it.
  std::uint16_t readBy;  // Role bits
};

// Token 13 is held in two records by the crew (phase logic and actions); every other id in one.
inline constexpr TokenInfo kTokens[] = {
    {token::kPhaseFlag13, kCrew},           {token::kPitchScaled, kCrew},
    {token::kLatitude, kTug},            {token::kLongitude, kTug},
    {token::kBank, kCrew},               {token::kAltimeterSetting, kCrew},
    {token::kAltitude, kTug},            {token::kHeading, kTug},
    {token::kApuSound, kAi9Gauge},       {token::kAircondSound, kAircondGauge},
    {token::kBrakes, kCrew},             {token::kParkingBrake, kCrew | kTug},
    {token::kFlapsHandle, kCrew},        {token::kGearPosition, kCrew},
    {token::kVerticalSpeedSign, kCrew},  {token::kSpoilers, kCrew},
    {token::kAirspeed, kCrew | kCabin},  {token::kEngine1Failed, kCrew},
    {token::kEngine1Combustion, kCrew},  {token::kStarterEngaged, kCrew},
    {token::kEngine2Failed, kCrew},      {token::kEngine2Combustion, kCrew},
    {token::kEngine3Failed, kCrew},      {token::kEngine3Combustion, kCrew},
    {token::kHeight, kCrew | kCabin},    {token::kDecisionHeight, kCrew},
    {token::kAutopilot, kCrew},          {token::kGroundSpeed, kCabin},
    {token::kEngine1Speed, kCrew},       {token::kEngine1Lever, kSoundGauge},
    {token::kEngine2Speed, kCrew},       {token::kEngine2Lever, kSoundGauge},
    {token::kEngine3Speed, kCrew},       {token::kEngine3Lever, kSoundGauge},
    {token::kMainPower, kCrew | kSquawkGauge}, {token::kSeatBeltSign, kCrew | kCabin},
    {token::kFlapsAngle, kCrew},
};

}  // namespace kavel

#endif
