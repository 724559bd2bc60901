// The name of each gauge of the module, as a panel places it, in the gauge table's order. Data only:
// the gauge table is made of them, and kavelsim reads them to know the module's gauges by name.
#ifndef KAVEL_MODULE_GAUGE_NAMES_H
#define KAVEL_MODULE_GAUGE_NAMES_H

namespace kavel::gauge_name {

inline constexpr char kAi9[] = "AI9";
inline constexpr char kSound[] = "Sound";
inline constexpr char kAircond[] = "Aircond";
inline constexpr char kPan[] = "Pan";
inline constexpr char kCrew[] = "Crew";
inline constexpr char kStewardess[] = "Stewardess";
inline constexpr char kTug[] = "Tug";
inline constexpr char kSquawk[] = "Squawk";

inline constexpr const char* kInTableOrder[] = {kAi9, kSound, kAircond, kPan, kCrew, kStewardess, kTug, kSquawk};

}  // namespace kavel::gauge_name

#endif
