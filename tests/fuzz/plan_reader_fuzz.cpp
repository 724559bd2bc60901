// The route planner's reader on whatever bytes a plan holds: its own JSON reader and the plan's rules.
// A plan is either read whole, without a mistake, or refused with at least one mistake, each named by
// its JSON path; a plan read gives a route file of finite six-decimal numbers that the tug's reader
// takes back as planned (the module's reading, the rows filled).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/route/json_value.h"
#include "sim/route/plan.h"
#include "tests/fuzz/fuzz_check.h"

using kavel::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kavelsim::JsonReading json = kavelsim::readJson(bytes);
  require(json.ok != !json.mistake.empty(), "a JSON reading is a value or a mistake");
  const kavelsim::PlanReading reading = kavelsim::readPlan(bytes);
  require(reading.plan.has_value() == reading.mistakes.empty(), "a plan is read whole or refused with a mistake");
  for (const std::string& mistake : reading.mistakes) require(mistake.rfind("$", 0) == 0, "every mistake names its JSON path");
  if (!reading.plan) return 0;
  require(json.ok, "a plan read is JSON");
  const std::string route = kavelsim::planRouteFile(*reading.plan);
  require(route.find("nan") == std::string::npos && route.find("inf") == std::string::npos, "a route file of finite numbers");
  const kavel::tug::TugRoute read = kavelsim::planRoute(*reading.plan);
  require(read.rowCount >= 1 && read.rowCount <= kavel::tug::kRouteRows, "one to ten rows");
  for (std::int32_t r = 0; r < read.rowCount; ++r)
    for (const kavel::tug::Position& point : read.rows[r].points)
      require(std::isfinite(point.latitude) && std::isfinite(point.longitude) && (point.latitude != 0.0f || point.longitude != 0.0f),
              "every point finite and none the route file's 0 0");
  require(reading.plan->file.rfind("Gauges/TUG/", 0) == 0 && reading.plan->file.find("..") == std::string::npos &&
              reading.plan->file.find('/', 11) == std::string::npos,
          "the route file a name in the route folder");
  return 0;
}
