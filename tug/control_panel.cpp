// The tug's control panel: its two lever icons show the positions the pushback holds, whoever set
// them. Its six mouse areas call the lever operations (module/linkage.cpp).
#include "module/gauge_logic.h"
#include "tug/tug_state.h"

namespace kavel {
namespace tug {
namespace {

// Images 0, 1, 2: back, neutral, forward; left, centre, right.
double imageOf(std::int32_t lever) { return static_cast<double>(lever + 1); }

}  // namespace
}  // namespace tug

double tugGaugeDirectionLeverImage() { return tug::imageOf(tug::tugState().control.directionLever); }
double tugGaugeSteeringLeverImage() { return tug::imageOf(tug::tugState().control.steeringLever); }

}  // namespace kavel
