// Every token variable (simulator value) the module reads, by its id.
#ifndef KAVEL_MODULE_TOKEN_IDS_H
#define KAVEL_MODULE_TOKEN_IDS_H

#include <cstdint>

namespace kavel::token {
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
}  // namespace kavel::token

#endif
