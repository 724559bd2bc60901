// Every named variable the module uses, spelled exactly as the panel's gauges share it (names that
// differ only in capitals or a suffix are different variables: "Seat belts" and "Seat Belts").
#ifndef KAVEL_MODULE_VARIABLE_NAMES_H
#define KAVEL_MODULE_VARIABLE_NAMES_H

namespace kavel::var {

// Created by the module: the cockpit state file's loader registers them.
inline constexpr char k3DCrew[] = "3D Crew";
// The loader gives each variable of this group its value from the state file, and the save cuts it
// to a whole number, so 2.7 comes back as 2 on the next flight.
inline constexpr char k3DPax[] = "3D Pax";
inline constexpr char k3DYoke[] = "3D Yoke";
// The crew tests this name and the two after it, but no gauge of the module writes them: a change
// during the flight has to come from elsewhere in the panel.
inline constexpr char kVirtFail[] = "Virt Fail";
inline constexpr char kVirtCrewBI[] = "Virt Crew BI";
inline constexpr char kVirtCrew2P[] = "Virt Crew 2P";
inline constexpr char kACT5On[] = "ACT5_on";
// Must exist before the parked-time drift runs, which reads the value just loaded, moves it one
// unit per parked hour and holds it within -360 to 360.
inline constexpr char kGMKp[] = "GMK_p";
inline constexpr char kGMKLat[] = "GMK lat";
// The two Arretir values drift at different rates, one unit per 10 parked hours here and one per 8
// for kArretir2, both held within -90 to 90. After 45 hours they move by 4 and 5.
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
// In a state row of three variables, a digit's weight comes from its place in the row, not from
// the suffix of its name. 525 splits into 5, 2 and 5, while 1250 leaves 12 in the first.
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
// Of the five SRD switches from here to kSRDTsalonSw, the crew writes all but kSRDEkipSw, yet
// tests only kSRDCondSw and kSRDRezSw.
inline constexpr char kSRDCondSw[] = "SRD_cond_sw";
inline constexpr char kSRDVozdSw[] = "SRD_vozd_sw";
inline constexpr char kSRDRezSw[] = "SRD_rez_sw";
inline constexpr char kSRDEkipSw[] = "SRD_ekip_sw";
inline constexpr char kSRDTsalonSw[] = "SRD_tsalon_sw";
inline constexpr char kSRDTzad[] = "SRD_tzad";
inline constexpr char kSRDAlt[] = "SRD_alt";
inline constexpr char kNoSmoking[] = "No smoking";
// The crew writes this spelling, while the cabin tests kSeatBeltsCabin, so writing one does not by
// itself change what the other's reader sees.
inline constexpr char kSeatBeltsCrew[] = "Seat belts";
// A row of four digit variables weighs them 1000, 100, 10 and 1, so 7012 loads as 7, 0, 1 and 2,
// and the save joins them again in the same order.
inline constexpr char kCO70Digit1[] = "CO70_1";
inline constexpr char kCO70Digit2[] = "CO70_2";
inline constexpr char kCO70Digit3[] = "CO70_3";
inline constexpr char kCO70Digit4[] = "CO70_4";
inline constexpr char kCO70Sw[] = "CO70_sw";
inline constexpr char kCO70Mode[] = "CO70_mode";

// Looked up only: the panel's other gauges create them.
inline constexpr char k2077Main[] = "2077_main";
inline constexpr char k2077Germ[] = "2077_germ";
inline constexpr char kAI25EngSel[] = "AI25_engsel";
inline constexpr char kAI25Sw[] = "AI25_sw";
inline constexpr char kAI9Sw[] = "AI9_sw";
inline constexpr char kAI9Cnt[] = "AI9_cnt";
inline constexpr char kEngstartCover[] = "engstart cover";
inline constexpr char kBiKkp[] = "bi kkp";
inline constexpr char kMaintenanceMan[] = "Maintenance Man";
// The crew writes this one and tests the two side variables below, which it never writes.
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
// Written once during the state load, with the negative of the drifted kGMKp: 30 there gives -30
// here. The crew writes it later too.
inline constexpr char kGMKp2[] = "GMK_p2";
inline constexpr char kOblC[] = "Obl_C";
inline constexpr char kOblL[] = "Obl_L";
inline constexpr char kOblR[] = "Obl_R";
inline constexpr char kOknoLeft[] = "Okno_Left";
// Unlike kOknoLeft, which the crew only tests, this one is also written by the crew.
inline constexpr char kOknoRight[] = "Okno_Right";
inline constexpr char kRTU[] = "RTU";
inline constexpr char kSP50[] = "SP50";
inline constexpr char kStekloIce[] = "Steklo_ice";
// Shared by two writers, the sound gauge and the crew, so neither can count on finding the value
// it last wrote.
inline constexpr char kSound[] = "Sound";
inline constexpr char kStewardessCall[] = "Stewardess Call";
inline constexpr char kSeatBeltsCabin[] = "Seat Belts";
inline constexpr char kTugState[] = "Tug State";
inline constexpr char kMyPan[] = "MyPan";
inline constexpr char kELSel[] = "EL_sel";
// Not part of the saved state, unlike the CO70 digits, switch and mode, because the state file
// carries only names that its loader creates.
inline constexpr char kCO70Ident[] = "CO70_ident";
}  // namespace kavel::var

#endif
