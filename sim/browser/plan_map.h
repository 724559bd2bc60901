// The route planner's map and files, for the panel page's script, which only draws and takes input:
// a plan and the tow flown from it framed north up in pixels of the page's canvas, a pixel of that
// frame back in degrees, and a route file the module reads turned into the rows a plan holds.
#ifndef KAVELSIM_PLAN_MAP_H
#define KAVELSIM_PLAN_MAP_H

#include <string>
#include <string_view>
#include <vector>

#include "sim/ground/ground_model.h"
#include "sim/ground/map_frame.h"
#include "sim/route/plan.h"
#include "sim/route/route_check.h"

namespace kavelsim {

struct PlanMap {
  GroundPlane plane;  // metres from the stand
  MapFrame frame;
};

// The frame that holds the stand, the anchor with its 20-unit ellipse, every point and the flown way.
PlanMap framePlan(const Plan& plan, const std::vector<FlownPoint>& path, double width, double height);

// {"stand": [x, y, heading], "anchor": [x, y], "ellipse": [rx, ry], "rows": [[[x, y], ...], ...],
// "track": [[x, y, "idle" | "push" | "tow"], ...], "metresPerPixel"}: the rows in the order the tow
// visits their points.
std::string planMapJson(const PlanMap& map, const Plan& plan, const std::vector<FlownPoint>& path);

// Degrees at a pixel of the frame.
double latitudeAtPixel(const PlanMap& map, double y);
double longitudeAtPixel(const PlanMap& map, double x);

// A route file's bytes read as the module reads them: {"anchor": [lat, lon], "straight": N, "rows":
// [[[lat, lon], ...], ...]} with each row in the order the tow visits its points, or {"mistake": "..."}
// when the module would pass the file over. The numbers are the file's own where it writes them
// plainly, so that a file loaded and saved again keeps its digits.
std::string routeRowsJson(std::string_view bytes);

}  // namespace kavelsim

#endif
