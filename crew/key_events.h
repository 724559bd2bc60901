// The simulator key events the crew sends, named by what the crew does with them.
#ifndef KAVEL_CREW_KEY_EVENTS_H
#define KAVEL_CREW_KEY_EVENTS_H

#include <cstdint>

#include "module/key_events.h"

namespace kavel::crew::key {

// Sent after most of the crew's switch actions, so that the simulator takes up the new position.
inline constexpr std::uint32_t kFollowUp = 66359;

// Flaps and gear.
inline constexpr std::uint32_t kFlapsUp = 65595;       // climb-out, go-around, after landing
inline constexpr std::uint32_t kFlapsTakeoff = 65597;  // taxi, and the first approach setting
inline constexpr std::uint32_t kFlapsDown = 65599;     // landing flaps
inline constexpr std::uint32_t kGearUp = 66079;
inline constexpr std::uint32_t kGearDown = 66080;

// Taxi-out: sent on every call while the starter is still engaged.
inline constexpr std::uint32_t kStarterRelease = 65604;

// Cockpit preparation.
using kavel::key::kSeatBeltSignToggle;  // shared with the stewardess
inline constexpr std::uint32_t kParkingBrake = 65752;
inline constexpr std::uint32_t kAutopilotMaster = 66379;

// After start, and their reversal after landing.
inline constexpr std::uint32_t kNavigationPower = 66360;  // with "SP50" and with "GMK mk"
inline constexpr std::uint32_t kSpoilersArm = 66239;
inline constexpr std::uint32_t kEngineSwitch[3] = {66363, 66364, 66365};
inline constexpr std::uint32_t kCopilotAfterStartSetting = 65706;
inline constexpr std::uint32_t kCopilotAfterStartSettingValue = 500;

// Taxi, before take-off, V2 and the after-landing engineer's work.
inline constexpr std::uint32_t kTaxiOnGround = 66072;
inline constexpr std::uint32_t kBeforeTakeoffEngineer = 66059;
inline constexpr std::uint32_t kClimbOutEngineer = 66060;
inline constexpr std::uint32_t kDuaHeatOff = 66073;
inline constexpr std::uint32_t kAfterLandingEngine[3] = {65987, 65992, 65997};

}  // namespace kavel::crew::key

#endif
