// The cockpit state file: where it lives, and one row per key with the variables that carry it.
#ifndef KAVEL_MODULE_STATE_FILE_ROWS_H
#define KAVEL_MODULE_STATE_FILE_ROWS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "module/variable_names.h"

namespace kavel {

inline constexpr char kStateFilePath[] = "gauges/Kavel_cfg/Kavel.ini";
inline constexpr char kSection3D[] = "3D";
inline constexpr char kSectionCrew[] = "Crew";
inline constexpr char kSectionPanel[] = "Panel";
inline constexpr char kSectionSystem[] = "System";
inline constexpr char kKeyTime[] = "Time";

// What loading a row does besides setting its variables.
enum class StateRowLoadEffect : std::uint8_t {
  None,
  IntercomKeys,  // the intercom selector sends its key events as it is loaded
};

// A row holds one variable, or the digits of one number (leading digit first).
struct StateRow {
  const char* section;
  const char* key;  // as the saver writes it
  const char* defaultText;
  const char* variables[4];
  std::uint8_t variableCount;
  // The load reads this row that many rows earlier than the save writes it.
  std::uint8_t loadedAhead = 0;
  StateRowLoadEffect loadEffect = StateRowLoadEffect::None;
};

// Each radio-compass selector ("ARK1", "ARK2") is saved after its two frequencies, loaded before them.
inline constexpr std::uint8_t kAheadOfItsFrequencies = 2;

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
    {kSectionPanel, "SPU", "0", {var::kSPUSel}, 1, 0, StateRowLoadEffect::IntercomKeys},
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
    {kSectionPanel, "ARK1", "0", {var::kARK1Sel}, 1, kAheadOfItsFrequencies},
    {kSectionPanel, "ARK2_L", "0", {var::kARK2L100, var::kARK2L10, var::kARK2L1}, 3},
    {kSectionPanel, "ARK2_R", "0", {var::kARK2R100, var::kARK2R10, var::kARK2R1}, 3},
    {kSectionPanel, "ARK2", "0", {var::kARK2Sel}, 1, kAheadOfItsFrequencies},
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

inline constexpr std::size_t kStateRowCount = std::size(kStateRows);

// The order the load reads the rows in: the saver's, with each row moved up by its loadedAhead.
constexpr std::array<std::uint8_t, kStateRowCount> stateRowLoadOrder() {
  std::array<std::uint8_t, kStateRowCount> order{};
  for (std::size_t i = 0; i < kStateRowCount; ++i) order[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < kStateRowCount; ++i) {
    const std::size_t ahead = std::min<std::size_t>(kStateRows[i].loadedAhead, i);
    for (std::size_t j = i; j > i - ahead; --j) std::swap(order[j], order[j - 1]);
  }
  return order;
}
inline constexpr std::array<std::uint8_t, kStateRowCount> kStateRowLoadOrder = stateRowLoadOrder();

}  // namespace kavel

#endif
