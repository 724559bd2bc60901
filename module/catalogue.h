// The cockpit's vocabulary: every named variable and token id the module uses, who creates each name,
// which gauges test and write it, and the rows of the cockpit state file. Data only: the module's logic
// and kavelsim (which creates the names the panel's other gauges would) both include it.
#ifndef KAVEL_MODULE_CATALOGUE_H
#define KAVEL_MODULE_CATALOGUE_H

#include <cstdint>

namespace kavel {

// --- Named variables created by the module (the cockpit state file's loader registers them) ---
namespace var {
inline constexpr char k3DCrew[] = "3D Crew";
inline constexpr char k3DPax[] = "3D Pax";
inline constexpr char k3DYoke[] = "3D Yoke";
inline constexpr char kVirtFail[] = "Virt Fail";
inline constexpr char kVirtCrewBI[] = "Virt Crew BI";
inline constexpr char kVirtCrew2P[] = "Virt Crew 2P";
inline constexpr char kACT5On[] = "ACT5_on";
inline constexpr char kGMKp[] = "GMK_p";
inline constexpr char kGMKLat[] = "GMK lat";
inline constexpr char kArretir1[] = "Arretir1";
inline constexpr char kArretir2[] = "Arretir2";
inline constexpr char kBooster[] = "Booster";
inline constexpr char kPT500RLS[] = "PT500_RLS";
inline constexpr char kPT500AP[] = "PT500_AP";
inline constexpr char kManSw[] = "Man_sw";
inline constexpr char kPPSSound[] = "PPS_Sound";
inline constexpr char kKrObd[] = "Kr_obd";
inline constexpr char kKrKol[] = "Kr_kol";
inline constexpr char kRTUSw[] = "RTU_sw";
inline constexpr char kSPUSel[] = "SPU sel";
inline constexpr char kSPU2Sel[] = "SPU2 sel";
inline constexpr char kDvornik[] = "Dvornik";
inline constexpr char kVent[] = "Vent";
inline constexpr char kFaryVyp[] = "Fary_vyp";
inline constexpr char kAPReady[] = "AP_ready";
inline constexpr char kAPOn[] = "AP_on";
inline constexpr char kAPSw[] = "AP_sw";
inline constexpr char kAPHtang[] = "AP_htang";
inline constexpr char kARK1Sel[] = "ARK1_sel";
inline constexpr char kARK1L100[] = "ARK1L_100";
inline constexpr char kARK1L10[] = "ARK1L_10";
inline constexpr char kARK1L1[] = "ARK1L_1";
inline constexpr char kARK1R100[] = "ARK1R_100";
inline constexpr char kARK1R10[] = "ARK1R_10";
inline constexpr char kARK1R1[] = "ARK1R_1";
inline constexpr char kARK2Sel[] = "ARK2_sel";
inline constexpr char kARK2L100[] = "ARK2L_100";
inline constexpr char kARK2L10[] = "ARK2L_10";
inline constexpr char kARK2L1[] = "ARK2L_1";
inline constexpr char kARK2R100[] = "ARK2R_100";
inline constexpr char kARK2R10[] = "ARK2R_10";
inline constexpr char kARK2R1[] = "ARK2R_1";
inline constexpr char kDUAHeat[] = "DUA_heat";
inline constexpr char kRIOInd[] = "RIO_ind";
inline constexpr char kPOSAuto[] = "POS_auto";
inline constexpr char kPOSSel[] = "POS_sel";
inline constexpr char kPOSEng1[] = "POS_eng1";
inline constexpr char kPOSEng2[] = "POS_eng2";
inline constexpr char kPOSEng3[] = "POS_eng3";
inline constexpr char kPOSRIOSel[] = "POS_RIO_sel";
inline constexpr char kSteklo[] = "Steklo";
inline constexpr char kStekloSel[] = "Steklo_sel";
inline constexpr char kSRDDrop[] = "SRD_drop";
inline constexpr char kSRDCondSw[] = "SRD_cond_sw";
inline constexpr char kSRDVozdSw[] = "SRD_vozd_sw";
inline constexpr char kSRDRezSw[] = "SRD_rez_sw";
inline constexpr char kSRDEkipSw[] = "SRD_ekip_sw";
inline constexpr char kSRDTsalonSw[] = "SRD_tsalon_sw";
inline constexpr char kSRDTzad[] = "SRD_tzad";
inline constexpr char kSRDAlt[] = "SRD_alt";
inline constexpr char kNoSmoking[] = "No smoking";
inline constexpr char kSeatBeltsCrew[] = "Seat belts";
inline constexpr char kCO70Digit1[] = "CO70_1";
inline constexpr char kCO70Digit2[] = "CO70_2";
inline constexpr char kCO70Digit3[] = "CO70_3";
inline constexpr char kCO70Digit4[] = "CO70_4";
inline constexpr char kCO70Sw[] = "CO70_sw";
inline constexpr char kCO70Mode[] = "CO70_mode";

// --- Named variables the module only looks up (the panel's other gauges create them) ---
inline constexpr char k2077Main[] = "2077_main";
inline constexpr char k2077Germ[] = "2077_germ";
inline constexpr char kAI25EngSel[] = "AI25_engsel";
inline constexpr char kAI25Sw[] = "AI25_sw";
inline constexpr char kAI9Sw[] = "AI9_sw";
inline constexpr char kAI9Cnt[] = "AI9_cnt";
inline constexpr char kEngstartCover[] = "engstart cover";
inline constexpr char kBiKkp[] = "bi kkp";
inline constexpr char kMaintenanceMan[] = "Maintenance Man";
inline constexpr char kFarySvet[] = "Fary_svet";
inline constexpr char kFarySvetL[] = "Fary_svet_L";
inline constexpr char kFarySvetR[] = "Fary_svet_R";
inline constexpr char kFire1[] = "Fire_1";
inline constexpr char kFire2[] = "Fire_2";
inline constexpr char kFire3[] = "Fire_3";
inline constexpr char kFireEng1[] = "FireEng_1";
inline constexpr char kFireEng2[] = "FireEng_2";
inline constexpr char kFireEng3[] = "FireEng_3";
inline constexpr char kGMKMk[] = "GMK mk";
inline constexpr char kGMKp2[] = "GMK_p2";
inline constexpr char kOblC[] = "Obl_C";
inline constexpr char kOblL[] = "Obl_L";
inline constexpr char kOblR[] = "Obl_R";
inline constexpr char kOknoLeft[] = "Okno_Left";
inline constexpr char kOknoRight[] = "Okno_Right";
inline constexpr char kRTU[] = "RTU";
inline constexpr char kSP50[] = "SP50";
inline constexpr char kStekloIce[] = "Steklo_ice";
inline constexpr char kSound[] = "Sound";
inline constexpr char kStewardessCall[] = "Stewardess Call";
inline constexpr char kSeatBeltsCabin[] = "Seat Belts";
inline constexpr char kTugState[] = "Tug State";
inline constexpr char kMyPan[] = "MyPan";
inline constexpr char kELSel[] = "EL_sel";
inline constexpr char kCO70Ident[] = "CO70_ident";
}  // namespace var

// --- Token variables (simulator values the module reads) ---
namespace token {
inline constexpr uint32_t kPhaseFlag13 = 13;           // 1.0 / 0.0: wanted at 1 lined up and in the climb
inline constexpr uint32_t kPitchScaled = 65;           // × 1/256, truncated
inline constexpr uint32_t kLatitude = 71;              // metres north on a 40,007,000 m meridian
inline constexpr uint32_t kLongitude = 72;             // fraction of a turn × 2^48
inline constexpr uint32_t kBank = 74;                  // truncated, ±29
inline constexpr uint32_t kAltimeterSetting = 75;      // compared in single precision
inline constexpr uint32_t kAltitude = 82;              // refreshed by the tug, value unused
inline constexpr uint32_t kHeading = 86;               // degrees
inline constexpr uint32_t kApuSound = 130;             // 8, 9, 16308, 16309
inline constexpr uint32_t kAircondSound = 165;         // 8, 9, 16308, 16309
inline constexpr uint32_t kBrakes = 320;
inline constexpr uint32_t kParkingBrake = 323;
inline constexpr uint32_t kFlapsHandle = 328;
inline constexpr uint32_t kGearPosition = 332;
inline constexpr uint32_t kVerticalSpeedSign = 341;
inline constexpr uint32_t kSpoilers = 368;
inline constexpr uint32_t kAirspeed = 551;
inline constexpr uint32_t kEngine1Failed = 564;
inline constexpr uint32_t kEngine1Combustion = 565;
inline constexpr uint32_t kStarterEngaged = 568;
inline constexpr uint32_t kEngine2Failed = 574;
inline constexpr uint32_t kEngine2Combustion = 575;
inline constexpr uint32_t kEngine3Failed = 584;
inline constexpr uint32_t kEngine3Combustion = 585;
inline constexpr uint32_t kHeight = 614;               // height above ground
inline constexpr uint32_t kDecisionHeight = 615;
inline constexpr uint32_t kAutopilot = 619;
inline constexpr uint32_t kGroundSpeed = 624;
inline constexpr uint32_t kEngine1Speed = 625;
inline constexpr uint32_t kEngine1Lever = 632;
inline constexpr uint32_t kEngine2Speed = 644;
inline constexpr uint32_t kEngine2Lever = 651;
inline constexpr uint32_t kEngine3Speed = 663;
inline constexpr uint32_t kEngine3Lever = 670;
inline constexpr uint32_t kMainPower = 773;            // 1.0 / 0.0; its first 32-bit word for the bridge
inline constexpr uint32_t kSeatBeltSign = 868;
inline constexpr uint32_t kFlapsAngle = 907;
}  // namespace token

// Who, among the module's gauges, touches a name. Bits, so one entry can list several.
enum Role : std::uint8_t {
  kNobody = 0,
  kStateFile = 1,
  kCrew = 2,
  kCabin = 4,
  kTug = 8,
  kPanel = 16,
};

enum class Creator : std::uint8_t { Module, PanelGauges };

struct NamedVariableInfo {
  const char* name;
  Creator creator;
  std::uint8_t testedBy;   // Role bits (the state file's own load and save are implied for created names)
  std::uint8_t writtenBy;  // Role bits, as above
};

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
    {var::kCO70Sw, Creator::Module, kPanel, kNobody},
    {var::kCO70Mode, Creator::Module, kPanel, kNobody},
};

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
    {var::kSound, Creator::PanelGauges, kPanel, kPanel | kCrew},
    {var::kStewardessCall, Creator::PanelGauges, kCabin, kCabin},
    {var::kSeatBeltsCabin, Creator::PanelGauges, kCabin, kNobody},
    {var::kTugState, Creator::PanelGauges, kNobody, kTug},
    {var::kMyPan, Creator::PanelGauges, kPanel, kPanel},
    {var::kELSel, Creator::PanelGauges, kPanel, kNobody},
    {var::kCO70Ident, Creator::PanelGauges, kPanel, kPanel},
};

struct TokenInfo {
  std::uint32_t id;
  std::uint8_t readBy;  // Role bits
};

// Token 13 is held in two records by the crew (phase logic and actions); every other id in one.
inline constexpr TokenInfo kTokens[] = {
    {token::kPhaseFlag13, kCrew},           {token::kPitchScaled, kCrew},
    {token::kLatitude, kTug},            {token::kLongitude, kTug},
    {token::kBank, kCrew},               {token::kAltimeterSetting, kCrew},
    {token::kAltitude, kTug},            {token::kHeading, kTug},
    {token::kApuSound, kPanel},          {token::kAircondSound, kPanel},
    {token::kBrakes, kCrew},             {token::kParkingBrake, kCrew | kTug},
    {token::kFlapsHandle, kCrew},        {token::kGearPosition, kCrew},
    {token::kVerticalSpeedSign, kCrew},  {token::kSpoilers, kCrew},
    {token::kAirspeed, kCrew | kCabin},  {token::kEngine1Failed, kCrew},
    {token::kEngine1Combustion, kCrew},  {token::kStarterEngaged, kCrew},
    {token::kEngine2Failed, kCrew},      {token::kEngine2Combustion, kCrew},
    {token::kEngine3Failed, kCrew},      {token::kEngine3Combustion, kCrew},
    {token::kHeight, kCrew | kCabin},    {token::kDecisionHeight, kCrew},
    {token::kAutopilot, kCrew},          {token::kGroundSpeed, kCabin},
    {token::kEngine1Speed, kCrew},       {token::kEngine1Lever, kPanel},
    {token::kEngine2Speed, kCrew},       {token::kEngine2Lever, kPanel},
    {token::kEngine3Speed, kCrew},       {token::kEngine3Lever, kPanel},
    {token::kMainPower, kCrew | kPanel}, {token::kSeatBeltSign, kCrew | kCabin},
    {token::kFlapsAngle, kCrew},
};

// --- The cockpit state file ---
inline constexpr char kStateFilePath[] = "gauges/Kavel_cfg/Kavel.ini";
inline constexpr char kSection3D[] = "3D";
inline constexpr char kSectionCrew[] = "Crew";
inline constexpr char kSectionPanel[] = "Panel";
inline constexpr char kSectionSystem[] = "System";
inline constexpr char kKeyTime[] = "Time";

// A row holds one variable, or the digits of one number (leading digit first).
struct StateRow {
  const char* section;
  const char* key;  // as the saver writes it
  const char* defaultText;
  const char* variables[4];
  std::uint8_t variableCount;
};

// In the order the saver writes them; a file the module creates holds them in this order.
inline constexpr StateRow kStateRows[] = {
    {kSection3D, "Crew", "1", {var::k3DCrew}, 1},
    {kSection3D, "Pax", "1", {var::k3DPax}, 1},
    {kSection3D, "Yoke", "1", {var::k3DYoke}, 1},
    {kSectionCrew, "Failure", "1", {var::kVirtFail}, 1},
    {kSectionCrew, "VirtCrewBI", "0", {var::kVirtCrewBI}, 1},
    {kSectionCrew, "VirtCrew2P", "0", {var::kVirtCrew2P}, 1},
    {kSectionPanel, "ACT-5", "0", {var::kACT5On}, 1},
    {kSectionPanel, "GMK_p", "0", {var::kGMKp}, 1},
    {kSectionPanel, "GMK_lat", "0", {var::kGMKLat}, 1},
    {kSectionPanel, "AGB1", "0", {var::kArretir1}, 1},
    {kSectionPanel, "AGB2", "0", {var::kArretir2}, 1},
    {kSectionPanel, "Booster", "0", {var::kBooster}, 1},
    {kSectionPanel, "PT500_RLS", "0", {var::kPT500RLS}, 1},
    {kSectionPanel, "PT500_AP", "0", {var::kPT500AP}, 1},
    {kSectionPanel, "Manometer", "0", {var::kManSw}, 1},
    {kSectionPanel, "PPS_Sound", "0", {var::kPPSSound}, 1},
    {kSectionPanel, "Kr_obd", "0", {var::kKrObd}, 1},
    {kSectionPanel, "Kr_kol", "0", {var::kKrKol}, 1},
    {kSectionPanel, "RTU", "0", {var::kRTUSw}, 1},
    {kSectionPanel, "SPU", "0", {var::kSPUSel}, 1},
    {kSectionPanel, "SPU2", "0", {var::kSPU2Sel}, 1},
    {kSectionPanel, "Dvornik", "0", {var::kDvornik}, 1},
    {kSectionPanel, "Vent", "0", {var::kVent}, 1},
    {kSectionPanel, "fary", "0", {var::kFaryVyp}, 1},
    {kSectionPanel, "AP_ready", "0", {var::kAPReady}, 1},
    {kSectionPanel, "AP_on", "0", {var::kAPOn}, 1},
    {kSectionPanel, "AP_sw", "0", {var::kAPSw}, 1},
    {kSectionPanel, "AP_htang", "0", {var::kAPHtang}, 1},
    {kSectionPanel, "ARK1_L", "0", {var::kARK1L100, var::kARK1L10, var::kARK1L1}, 3},
    {kSectionPanel, "ARK1_R", "0", {var::kARK1R100, var::kARK1R10, var::kARK1R1}, 3},
    {kSectionPanel, "ARK1", "0", {var::kARK1Sel}, 1},
    {kSectionPanel, "ARK2_L", "0", {var::kARK2L100, var::kARK2L10, var::kARK2L1}, 3},
    {kSectionPanel, "ARK2_R", "0", {var::kARK2R100, var::kARK2R10, var::kARK2R1}, 3},
    {kSectionPanel, "ARK2", "0", {var::kARK2Sel}, 1},
    {kSectionPanel, "DUA", "0", {var::kDUAHeat}, 1},
    {kSectionPanel, "RIO", "0", {var::kRIOInd}, 1},
    {kSectionPanel, "POS_auto", "0", {var::kPOSAuto}, 1},
    {kSectionPanel, "POS", "0", {var::kPOSSel}, 1},
    {kSectionPanel, "POS_eng1", "0", {var::kPOSEng1}, 1},
    {kSectionPanel, "POS_eng2", "0", {var::kPOSEng2}, 1},
    {kSectionPanel, "POS_eng3", "0", {var::kPOSEng3}, 1},
    {kSectionPanel, "POS_RIO", "0", {var::kPOSRIOSel}, 1},
    {kSectionPanel, "Steklo", "0", {var::kSteklo}, 1},
    {kSectionPanel, "Steklo_sel", "0", {var::kStekloSel}, 1},
    {kSectionPanel, "SRD_drop", "0", {var::kSRDDrop}, 1},
    {kSectionPanel, "SRD_cond", "0", {var::kSRDCondSw}, 1},
    {kSectionPanel, "SRD_vozd", "0", {var::kSRDVozdSw}, 1},
    {kSectionPanel, "SRD_rez", "0", {var::kSRDRezSw}, 1},
    {kSectionPanel, "SRD_ekip", "0", {var::kSRDEkipSw}, 1},
    {kSectionPanel, "SRD_tsalon", "0", {var::kSRDTsalonSw}, 1},
    {kSectionPanel, "SRD_temp", "0", {var::kSRDTzad}, 1},
    {kSectionPanel, "No_smoking", "0", {var::kNoSmoking}, 1},
    {kSectionPanel, "Seat_belts", "0", {var::kSeatBeltsCrew}, 1},
    {kSectionPanel, "SRD_alt", "0", {var::kSRDAlt}, 1},
    {kSectionPanel, "Squawk", "0", {var::kCO70Digit1, var::kCO70Digit2, var::kCO70Digit3, var::kCO70Digit4}, 4},
    {kSectionPanel, "CO70", "0", {var::kCO70Sw}, 1},
    {kSectionPanel, "CO70_mode", "0", {var::kCO70Mode}, 1},
};

// The load reads the six radio-compass rows selector first: "ARK1", "ARK1_L", "ARK1_R", "ARK2", ...
inline constexpr int kStateRowLoadOrder[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 30, 28, 29, 33, 31, 32, 34, 35, 36, 37,
    38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
};
inline constexpr int kStateRowSpu = 19;  // its load also sends the intercom key events

}  // namespace kavel

#endif
