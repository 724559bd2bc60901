// The module's gauges as kavelsim knows them, one row each: its name (module/gauge_names.h), its bit in
// the catalogue's users of names and tokens (module/variable_uses.h), its face (the root bitmap,
// sim/load/gauge_faces.h) and who acts when its entry runs, as the timeline and the report say. The
// panel interface names a gauge's uses of names and key events by it; a new gauge is a row here.
#ifndef KAVELSIM_GAUGES_H
#define KAVELSIM_GAUGES_H

#include <cstdint>
#include <string_view>

#include "module/catalogue.h"
#include "module/gauge_names.h"

namespace kavelsim {

struct GaugeRow {
  std::string_view name;
  std::uint16_t user;          // the catalogue's bit for the gauge
  std::uint32_t face;          // the resource id of its root bitmap
  std::string_view actor;      // in the timeline's lines and the report's lanes
};

namespace gauge_rows {
namespace name = kavel::gauge_name;
inline constexpr std::uint32_t kBlackFace = 8448;
inline constexpr std::uint32_t kTugPanelFace = 8449;
}  // namespace gauge_rows

// In the gauge table's order.
inline constexpr GaugeRow kGaugeRows[] = {
    {gauge_rows::name::kAi9, kavel::kAi9Gauge, gauge_rows::kBlackFace, "panel"},
    {gauge_rows::name::kSound, kavel::kSoundGauge, gauge_rows::kBlackFace, "panel"},
    {gauge_rows::name::kAircond, kavel::kAircondGauge, gauge_rows::kBlackFace, "panel"},
    {gauge_rows::name::kPan, kavel::kPanGauge, gauge_rows::kBlackFace, "panel"},
    {gauge_rows::name::kCrew, kavel::kCrew, gauge_rows::kBlackFace, "crew hands"},
    {gauge_rows::name::kStewardess, kavel::kCabin, gauge_rows::kBlackFace, "stewardess"},
    {gauge_rows::name::kTug, kavel::kTug, gauge_rows::kTugPanelFace, "tug"},
    {gauge_rows::name::kSquawk, kavel::kSquawkGauge, gauge_rows::kBlackFace, "transponder"},
};

// The row of the gauge of that name, or null.
constexpr const GaugeRow* gaugeRow(std::string_view name) {
  for (const GaugeRow& row : kGaugeRows)
    if (row.name == name) return &row;
  return nullptr;
}

// The row of the gauge whose catalogue bit that is, or null.
constexpr const GaugeRow* gaugeRowOfUser(std::uint16_t user) {
  for (const GaugeRow& row : kGaugeRows)
    if (row.user == user) return &row;
  return nullptr;
}

}  // namespace kavelsim

#endif
