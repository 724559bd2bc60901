// `kavelsim route FILE.dat`: what the module reads from a route file of the tug, with the module's own
// reader and rules (the tug's pure route functions, linked into kavelsim): the anchor, the straight
// length, the rows after the fill rule and, from a position, the anchor distance and the start row;
// warnings for what the module skips or reads otherwise than the text suggests; and a drawing.
#ifndef KAVELSIM_ROUTE_CHECK_H
#define KAVELSIM_ROUTE_CHECK_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/os/file_io.h"
#include "sim/ground/ground_model.h"
#include "tug/route.h"

namespace kavelsim {

struct RouteCheck {
  bool opened = false;
  FileProblem problem = FileProblem::None;  // why it was not opened, when kavelsim knows
  bool usable = false;  // the module would take it: an anchor, a straight length and a row
  kavel::tug::TugRoute route;  // the rows filled
  int anchorNumbers = 0;       // of the three the first line should give
  int rowsInFile = 0;          // every row the file holds, beyond ten too (counted, not kept)
  bool anchorReachable = true;  // finite, and within 2000 of a place on the globe
  std::vector<std::string> warnings;
  std::optional<kavel::tug::Position> near;
  float anchorDistance = 0.0f;
  std::int32_t startRow = 0;
  bool startKept = false;  // no row qualifies: the start row of an earlier choice stays
  // The module would take the file: usable, its anchor within reach of an aircraft, and near enough
  // to the position when one is given.
  bool taken() const;
};

// `path` is read through the platform layer, as the module reads "Gauges\TUG\" files.
RouteCheck checkRoute(const std::string& path, const std::optional<kavel::tug::Position>& near);

void printRouteCheck(std::ostream& out, const std::string& path, const RouteCheck& check);

// A place of a flown route (kavelsim route --fly), in degrees.
struct FlownPoint {
  double latitude = 0.0;
  double longitude = 0.0;
  GroundMode mode = GroundMode::Idle;
};

// One flight drawn: its name (the push) and its way.
struct FlownTow {
  std::string name;
  std::vector<FlownPoint> path;
};

// The rows, the anchor and the 20 units around it, north up, at true shape in metres at the scale of
// the route and of the ways the flights took; the 2000 units around it in the view or in an inset; the
// aircraft, or an arrow toward it; a scale bar, a north arrow and a legend.
void drawRouteSvg(std::ostream& out, const RouteCheck& check, const std::vector<FlownTow>& tows = {});

// `kavelsim route FOLDER`: the route files the module would list there, in its order ("*.dat", names
// compared without case, upper-case fold), each with its path. A file's own folder is listed so too.
std::vector<std::string> listedRouteFiles(const std::string& folder);

// Where the anchors of two files lie within 2000 units of one position (of `near`, or of some position
// when none is given): the module takes the first listed. `paths` in the listing's order.
std::vector<std::string> overlapWarnings(const std::vector<std::string>& paths, const std::optional<kavel::tug::Position>& near);

}  // namespace kavelsim

#endif
