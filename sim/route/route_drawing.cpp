// The route drawn as SVG, at true shape: metres on the plane at the anchor (east scaled by the cosine of
// its latitude), north up, with a scale bar, a north arrow and a legend. The module's two radii, 20 and
// 2000 route units, are ellipses on the ground: a unit of longitude is shorter than one of latitude.
#include <algorithm>
#include <cmath>

#include "sim/route/route_check.h"
#include "sim/route/route_words.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

// Turns route units into degrees: 2000 units are 0.02 degrees and 20 units 0.0002.
constexpr double kUnitsPerDegree = 100000.0;
constexpr double kDrawingPixels = 800.0;
// The drawing's room around what it shows; the aircraft is in the view up to this many times the
// route's own reach, beyond it an arrow points to it; the inset takes this share of the drawing.
constexpr double kViewMargin = 1.25;
constexpr double kAircraftInViewFactor = 3.0;
constexpr double kInsetShare = 0.3;
constexpr double kScaleBarShare = 0.25;  // of the view's width, at most
constexpr const char* kRowColour = "#246";
constexpr const char* kStartRowColour = "#c60";
constexpr const char* kAircraftColour = "#080";
struct TowColour {
  const char* name;
  const char* colour;
};
constexpr TowColour kTowColours[] = {
    {"back", "#c0392b"}, {"left", "#9b3fb5"}, {"right", "#2a9d8f"}, {"forward", "#1f5fd0"}};
constexpr const char* kOtherTowColour = "#555";

bool finite(tug::Position point) { return std::isfinite(point.latitude) && std::isfinite(point.longitude); }

// The name must match a table entry exactly. Other names share one grey, so two such flights
// cannot be told apart by colour.
const char* towColour(const std::string& name) {
  for (const TowColour& entry : kTowColours)
    if (name == entry.name) return entry.colour;
  return kOtherTowColour;
}

// The longest of 1, 2 or 5 times a power of ten metres within `most`.
double roundLength(double most) {
  // The floor of 1e-3 keeps log10 away from zero and negative lengths. For 340 the power is 100:
  // 500 is too long, 200 fits and is returned. For 70 the power is 10 and the answer is 50.
  const double power = std::pow(10.0, std::floor(std::log10(std::max(most, 1e-3))));
  for (const double step : {5.0, 2.0, 1.0})
    if (step * power <= most) return step * power;
  // Reached when `most` is below the floor; the result is then longer than `most`, but still a
  // positive length.
  return power;
}

// Draws one route in metres with the anchor at the origin, x to the east and y downward as SVG has
// it. frame() has to run before the other drawing steps, because it sets the size of the view, the
// stroke and where the aircraft goes. The object keeps references to its inputs, so they must
// outlive it; drawRouteSvg uses it within a single statement.
class Drawing {
 public:
  // The absolute value matters for an anchor latitude beyond 90 degrees, where the cosine turns
  // negative: without it, east would point left and the ellipses would get negative radii.
  Drawing(std::ostream& out, const RouteCheck& check, const std::vector<FlownTow>& tows)
      : out_(out), check_(check), tows_(tows), route_(check.route),
        perNorth_(metresPerUnitNorth() * kUnitsPerDegree),
        perEast_(std::abs(metresPerUnitEast(static_cast<double>(check.route.anchor.latitude))) * kUnitsPerDegree) {}

  void draw() {
    // Each coordinate is taken relative to the anchor, so an anchor that is not finite would put
    // NaN into each number of the drawing.
    if (!finite(route_.anchor)) {
      nothingToDraw();
      return;
    }
    // SVG paints later elements over earlier ones, so this order is also the stacking: the radii
    // at the bottom, the rows, the flown ways and the aircraft above them, and the legend on top.
    frame();
    header();
    radii();
    rows();
    flights();
    aircraft();
    if (!nearInView_) inset();
    scaleBar();
    northArrow();
    legend();
    out_ << "</svg>\n";
  }

 private:
  static std::string n(double value) { return formatNumber(value); }
  double x(double longitude) const { return (longitude - static_cast<double>(route_.anchor.longitude)) * perEast_; }
  // Negated because SVG counts y downward: a point north of the anchor gets a negative y and
  // appears above it.
  double y(double latitude) const { return -(latitude - static_cast<double>(route_.anchor.latitude)) * perNorth_; }
  double x(tug::Position p) const { return x(static_cast<double>(p.longitude)); }
  double y(tug::Position p) const { return y(static_cast<double>(p.latitude)); }
  // Tests the metres instead of the degrees, which catches a place that is not finite as well as
  // one that overflows when scaled.
  bool drawable(const FlownPoint& p) const { return std::isfinite(x(p.longitude)) && std::isfinite(y(p.latitude)); }
  // Leaves out points that cannot be drawn and keeps the order of the rest. An index into the
  // result is therefore not a point number: if point 0 is dropped, element 0 is point 1.
  std::vector<tug::Position> rowPoints(std::int32_t row) const {
    std::vector<tug::Position> points;
    for (const tug::Position& point : route_.rows[row].points)
      if (finite(point) && std::isfinite(x(point)) && std::isfinite(y(point))) points.push_back(point);
    return points;
  }

  // Writes a complete document of its own, closing tag included, with its coordinates in pixels.
  // draw() must return right after it.
  void nothingToDraw() {
    out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n(kDrawingPixels) << "\" height=\"" << n(kDrawingPixels)
         << "\" viewBox=\"0 0 " << n(kDrawingPixels) << " " << n(kDrawingPixels) << "\">\n<title>Tug route: the anchor is no "
         << "finite place, so kavelsim cannot draw the route</title>\n<rect x=\"0\" y=\"0\" width=\"" << n(kDrawingPixels)
         << "\" height=\"" << n(kDrawingPixels) << "\" fill=\"white\"/>\n<text x=\"40\" y=\"400\" font-size=\"24\">The anchor "
         << "is no finite place: nothing to draw.</text>\n</svg>\n";
  }

  // The view holds the rows, the 20 units around the anchor and the ways the flights took; the
  // aircraft too when it stands near them, else an arrow points to it; the 2000 units around the
  // anchor where the view is as large, else in an inset.
  void frame() {
    // `reach` is the largest east or north offset to be shown, in metres. Starting from the 20
    // units keeps it above zero even for a file without rows, so the view and the stroke have a
    // size.
    double reach = tug::kPointReached * perNorth_ / kUnitsPerDegree;
    for (std::int32_t i = 0; i < route_.rowCount; ++i)
      for (const tug::Position& point : rowPoints(i)) reach = std::max({reach, std::abs(x(point)), std::abs(y(point))});
    for (const FlownTow& tow : tows_)
      for (const FlownPoint& point : tow.path)
        if (drawable(point)) reach = std::max({reach, std::abs(x(point.longitude)), std::abs(y(point.latitude))});
    // A position that cannot be drawn leaves aircraft_ empty, and the aircraft is then missing
    // from the view, the inset and the legend alike.
    if (check_.near && finite(*check_.near) && std::isfinite(x(*check_.near)) && std::isfinite(y(*check_.near))) {
      aircraft_ = *check_.near;
      aircraftReach_ = std::max(std::abs(x(*aircraft_)), std::abs(y(*aircraft_)));
      // Compared with the reach of the rows and flights before the aircraft widens it. If that is
      // 200 m, an aircraft at 500 m is within 600 and taken in: the reach becomes 500 and extent_
      // 625. One at 700 m is left out, extent_ stays 250, and an arrow stands for it, so a distant
      // aircraft cannot shrink the route to a dot.
      aircraftInView_ = aircraftReach_ <= kAircraftInViewFactor * reach;
      if (aircraftInView_) reach = std::max(reach, aircraftReach_);
    }
    extent_ = reach * kViewMargin;
    // The north-south radius decides, as it is the longer one: where it fits, the east-west one
    // fits too.
    nearInView_ = extent_ >= tug::kRouteNear * perNorth_ / kUnitsPerDegree;
    // The view is 2 * extent_ metres wide on 800 pixels, so extent_ / 400 is one pixel. Sizes
    // given as multiples of stroke_ are therefore pixels: a font of 14 * stroke_ is 14 pixels high
    // at any scale.
    stroke_ = extent_ / 400.0;
  }

  // Opens the svg element that draw() closes at the end. The viewBox runs from -extent_ to extent_
  // both ways, which puts the anchor in the middle. The marker named `head` is defined here for
  // the arrow in aircraft().
  void header() {
    out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n(kDrawingPixels) << "\" height=\"" << n(kDrawingPixels)
         << "\" viewBox=\"" << n(-extent_) << " " << n(-extent_) << " " << n(2 * extent_) << " " << n(2 * extent_) << "\">\n";
    out_ << "<title>Tug route: anchor " << placeWords(route_.anchor) << ", " << route_.rowCount
         << " rows; north up, at true shape in metres; the view " << metreWords(2 * extent_) << " across</title>\n";
    out_ << "<defs><marker id=\"head\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"6\" markerHeight=\"6\" "
            "orient=\"auto\"><path d=\"M 0 0 L 10 5 L 0 10 z\" fill=\""
         << kAircraftColour << "\"/></marker></defs>\n";
    out_ << "<rect x=\"" << n(-extent_) << "\" y=\"" << n(-extent_) << "\" width=\"" << n(2 * extent_) << "\" height=\""
         << n(2 * extent_) << "\" fill=\"white\"/>\n";
  }

  // The radius in units is scaled on each axis by itself. At latitude 60 the cosine is 0.5, so the
  // ellipse is half as wide as it is high. `width` is in metres of the surrounding picture, which
  // is why the inset passes its own; the dashes are eight times as long as the line is wide.
  void ellipse(double units, const char* colour, double width, bool dashed, const std::string& title) {
    out_ << "<ellipse cx=\"0\" cy=\"0\" rx=\"" << n(units * perEast_ / kUnitsPerDegree) << "\" ry=\""
         << n(units * perNorth_ / kUnitsPerDegree) << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << n(width)
         << "\"" << (dashed ? " stroke-dasharray=\"" + n(width * 8) + "\"" : std::string()) << "><title>" << title
         << "</title></ellipse>\n";
  }

  std::string nearTitle() const {
    return "2000 units (" + metreWords(tug::kRouteNear * perNorth_ / kUnitsPerDegree) + " north-south, " +
           metreWords(tug::kRouteNear * perEast_ / kUnitsPerDegree) + " east-west): a file whose anchor lies this near is chosen";
  }
  std::string reachedTitle() const {
    return "20 units (" + metreWords(tug::kPointReached * perNorth_ / kUnitsPerDegree) + " north-south, " +
           metreWords(tug::kPointReached * perEast_ / kUnitsPerDegree) + " east-west): a point or the anchor this near is reached";
  }

  void radii() {
    // When the large radius does not fit the view, inset() draws it instead, so it appears in one
    // place only.
    if (nearInView_) ellipse(tug::kRouteNear, "#88a", stroke_, true, nearTitle());
    ellipse(tug::kPointReached, "#a44", stroke_, false, reachedTitle());
    out_ << "<path d=\"M " << n(-6 * stroke_) << " 0 H " << n(6 * stroke_) << " M 0 " << n(-6 * stroke_) << " V "
         << n(6 * stroke_) << "\" stroke=\"black\" stroke-width=\"" << n(stroke_) << "\"><title>anchor "
         << placeWords(route_.anchor) << "</title></path>\n";
  }

  void rows() {
    for (std::int32_t i = 0; i < route_.rowCount; ++i) {
      // startRow is worked out only for a usable file with a position. Without this test its
      // default of 0 would mark row 0 as the start.
      const bool start = check_.near && check_.usable && i == check_.startRow;
      const char* colour = start ? kStartRowColour : kRowColour;
      const std::vector<tug::Position> drawn = rowPoints(i);
      out_ << "<g><title>row " << i << (start ? " (the start row)" : "")
           << (drawn.size() < static_cast<std::size_t>(tug::kRowPoints) ? "; a point that is no finite place is not drawn" : "")
           << "</title>\n";
      // The line joins the points that are left, so when point 1 cannot be drawn it runs straight
      // from 0 to 2.
      if (!drawn.empty()) {
        out_ << "<polyline points=\"";
        for (std::size_t p = 0; p < drawn.size(); ++p) out_ << (p > 0 ? " " : "") << n(x(drawn[p])) << "," << n(y(drawn[p]));
        out_ << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << n(stroke_ * 2) << "\"/>\n";
      }
      // Goes through the route's own points, not `drawn`, so the title carries the real point
      // number. Point 2, where the tow aims first, gets the larger dot.
      for (int p = 0; p < tug::kRowPoints; ++p) {
        const tug::Position point = route_.rows[i].points[p];
        if (!finite(point) || !std::isfinite(x(point)) || !std::isfinite(y(point))) continue;
        out_ << "<circle cx=\"" << n(x(point)) << "\" cy=\"" << n(y(point)) << "\" r=\"" << n(stroke_ * (p == 2 ? 5 : 3))
             << "\" fill=\"" << colour << "\"><title>row " << i << ", point " << p << ": " << placeWords(point)
             << "</title></circle>\n";
      }
      // The label stands beside the highest-numbered point that could be drawn, normally point 2.
      if (!drawn.empty())
        out_ << "<text x=\"" << n(x(drawn.back()) + 6 * stroke_) << "\" y=\"" << n(y(drawn.back())) << "\" font-size=\""
             << n(stroke_ * 14) << "\">row " << i << "</text>\n";
      out_ << "</g>\n";
    }
  }

  void flights() {
    for (const FlownTow& tow : tows_) {
      std::vector<const FlownPoint*> flown;
      for (const FlownPoint& point : tow.path)
        if (drawable(point)) flown.push_back(&point);
      // Needed before flown.back() below, which has no meaning on an empty list.
      if (flown.empty()) continue;
      // Dashed while pushing back, solid while towing.
      out_ << "<g><title>the tow " << tow.name << " in kavelsim's ground model</title>\n";
      // One line per step rather than a polyline, because the dashes can change along the way. A
      // step takes the mode of its end point: from a pushed place to a towed one it is solid. A
      // way with a single point has no line but still gets its end dot.
      for (std::size_t i = 1; i < flown.size(); ++i)
        out_ << "<line x1=\"" << n(x(flown[i - 1]->longitude)) << "\" y1=\"" << n(y(flown[i - 1]->latitude)) << "\" x2=\""
             << n(x(flown[i]->longitude)) << "\" y2=\"" << n(y(flown[i]->latitude)) << "\" stroke=\"" << towColour(tow.name)
             << "\" stroke-width=\"" << n(stroke_ * 2) << "\" stroke-linecap=\"round\""
             << (flown[i]->mode == GroundMode::Push ? " stroke-dasharray=\"" + n(stroke_ * 4) + "\"" : std::string()) << "/>\n";
      out_ << "<circle cx=\"" << n(x(flown.back()->longitude)) << "\" cy=\"" << n(y(flown.back()->latitude)) << "\" r=\""
           << n(stroke_ * 4) << "\" fill=\"" << towColour(tow.name) << "\"><title>where the tow " << tow.name
           << " ended</title></circle>\n</g>\n";
    }
  }

  void aircraft() {
    if (!aircraft_) return;
    if (aircraftInView_) {
      out_ << "<circle cx=\"" << n(x(*aircraft_)) << "\" cy=\"" << n(y(*aircraft_)) << "\" r=\"" << n(stroke_ * 5)
           << "\" fill=\"" << kAircraftColour << "\"><title>the aircraft, " << placeWords(*aircraft_) << "</title></circle>\n";
      return;
    }
    // Toward the aircraft, from the anchor to the edge of the view.
    const double length = std::max(aircraftReach_, 1e-9);
    const double dx = x(*aircraft_) / length;
    const double dy = y(*aircraft_) / length;
    const std::string away = std::isfinite(check_.anchorDistance) ? unitWords(static_cast<double>(check_.anchorDistance)) : "far";
    out_ << "<g><title>the aircraft, " << placeWords(*aircraft_) << ", " << away << " from the anchor</title>\n<line x1=\""
         << n(dx * extent_ * 0.4) << "\" y1=\"" << n(dy * extent_ * 0.4) << "\" x2=\"" << n(dx * extent_ * 0.85) << "\" y2=\""
         << n(dy * extent_ * 0.85) << "\" stroke=\"" << kAircraftColour << "\" stroke-width=\"" << n(stroke_ * 2)
         << "\" marker-end=\"url(#head)\"/>\n<text x=\"" << n(dx * extent_ * 0.4) << "\" y=\""
         << n(dy * extent_ * 0.4 - 4 * stroke_) << "\" font-size=\"" << n(stroke_ * 14) << "\" fill=\"" << kAircraftColour
         << "\">aircraft, " << away << "</text>\n</g>\n";
  }

  // The 2000 units around the anchor, the view as a box in it, and the aircraft.
  void inset() {
    // The inset is 0.3 of the view's width, 240 of the 800 pixels, in the upper right corner, away
    // from the legend below it.
    const double size = 2 * extent_ * kInsetShare;
    const double nearNorth = tug::kRouteNear * perNorth_ / kUnitsPerDegree;
    // The inset has a viewBox of its own, again in metres around the anchor. Taking the larger of
    // the 2000 units and the aircraft's offset keeps the aircraft inside it, however far away it
    // stands.
    const double radius = std::max(nearNorth, aircraftReach_) * kViewMargin;
    // The inset's counterpart of stroke_: a hundredth of its half side, which makes 1.2 pixels at
    // 240 pixels across. stroke_ itself belongs to the outer scale and would come out too thin
    // here.
    const double inner = radius / 100.0;
    out_ << "<svg x=\"" << n(extent_ - size - 4 * stroke_) << "\" y=\"" << n(-extent_ + 4 * stroke_) << "\" width=\"" << n(size)
         << "\" height=\"" << n(size) << "\" viewBox=\"" << n(-radius) << " " << n(-radius) << " " << n(2 * radius) << " "
         << n(2 * radius) << "\"><title>around the anchor: the 2000 units by which a file is chosen</title>\n";
    out_ << "<rect x=\"" << n(-radius) << "\" y=\"" << n(-radius) << "\" width=\"" << n(2 * radius) << "\" height=\""
         << n(2 * radius) << "\" fill=\"#f4f6fa\" stroke=\"#88a\" stroke-width=\"" << n(inner) << "\"/>\n";
    ellipse(tug::kRouteNear, "#88a", inner * 2, true, nearTitle());
    // Both pictures use metres from the anchor, so the view's own corners serve unchanged. draw()
    // calls inset() only when extent_ is below the 2000 units, so the box fits inside.
    out_ << "<rect x=\"" << n(-extent_) << "\" y=\"" << n(-extent_) << "\" width=\"" << n(2 * extent_) << "\" height=\""
         << n(2 * extent_) << "\" fill=\"none\" stroke=\"" << kRowColour << "\" stroke-width=\"" << n(inner * 2)
         << "\"><title>the view</title></rect>\n";
    if (aircraft_)
      out_ << "<circle cx=\"" << n(x(*aircraft_)) << "\" cy=\"" << n(y(*aircraft_)) << "\" r=\"" << n(inner * 4) << "\" fill=\""
           << kAircraftColour << "\"><title>the aircraft</title></circle>\n";
    out_ << "<text x=\"" << n(-radius * 0.95) << "\" y=\"" << n(radius * 0.9) << "\" font-size=\"" << n(radius * 0.1)
         << "\">2000 units, " << metreWords(nearNorth) << " N-S</text>\n</svg>\n";
  }

  void scaleBar() {
    // At most a quarter of the view. With extent_ 625 the view is 1250 m wide, the limit 312.5 m
    // and the bar 200 m, drawn 128 pixels long. The bar is laid out in the same metres as the
    // route, so it needs no conversion.
    const double length = roundLength(2 * extent_ * kScaleBarShare);
    const double left = -extent_ + 20 * stroke_;
    const double base = extent_ - 20 * stroke_;
    out_ << "<g><title>scale: " << metreWords(length) << "</title>\n<path d=\"M " << n(left) << " " << n(base - 4 * stroke_)
         << " V " << n(base) << " H " << n(left + length) << " V " << n(base - 4 * stroke_) << "\" fill=\"none\" stroke=\"black\" "
         << "stroke-width=\"" << n(stroke_ * 1.5) << "\"/>\n<text x=\"" << n(left) << "\" y=\"" << n(base - 6 * stroke_)
         << "\" font-size=\"" << n(stroke_ * 14) << "\">" << formatNumber(length) << " m</text>\n</g>\n";
  }

  void northArrow() {
    // Needs no angle, as the vertical axis of the drawing is north-south. The shaft, the head and
    // the letter are placed in pixels from the upper left corner.
    const double cx = -extent_ + 24 * stroke_;
    const double top = -extent_ + 12 * stroke_;
    out_ << "<g><title>north</title>\n<path d=\"M " << n(cx) << " " << n(top + 36 * stroke_) << " V " << n(top + 14 * stroke_)
         << "\" stroke=\"black\" stroke-width=\"" << n(stroke_ * 1.5) << "\"/>\n<path d=\"M " << n(cx - 5 * stroke_) << " "
         << n(top + 20 * stroke_) << " L " << n(cx) << " " << n(top + 10 * stroke_) << " L " << n(cx + 5 * stroke_) << " "
         << n(top + 20 * stroke_) << " z\" fill=\"black\"/>\n<text x=\"" << n(cx - 5 * stroke_) << "\" y=\"" << n(top + 8 * stroke_)
         << "\" font-size=\"" << n(stroke_ * 14) << "\">N</text>\n</g>\n";
  }

  void legend() {
    struct Entry {
      std::string colour;
      std::string words;
      bool dashed;
    };
    // The colours repeat those used by radii() and rows(); changing one there means changing it
    // here too.
    std::vector<Entry> entries = {{"black", "anchor " + placeWords(route_.anchor), false},
                                  {"#a44", "20 units around it: the tow ends there", false},
                                  {"#88a", "2000 units: a file this near is chosen", true},
                                  {kRowColour, "a row: points 2, 1, 0, then the anchor", false}};
    // The same condition as in rows(), so the start colour is explained just when a row can carry
    // it.
    if (check_.near && check_.usable) entries.push_back({kStartRowColour, "the start row from the aircraft", false});
    if (aircraft_) entries.push_back({kAircraftColour, "the aircraft", false});
    for (const FlownTow& tow : tows_)
      entries.push_back({towColour(tow.name), "the tow " + tow.name + " (dashed: pushing back)", false});
    const double line = stroke_ * 16;
    const double width = stroke_ * 300;
    const double left = extent_ - width - 4 * stroke_;
    // The box grows upward from the lower right corner. Four entries make five lines of 16 pixels,
    // 80 in all: the text of entry i sits i + 1 lines below the top, and the spare line leaves
    // room under the last one.
    const double top = extent_ - line * static_cast<double>(entries.size() + 1) - 4 * stroke_;
    out_ << "<g><title>legend</title>\n<rect x=\"" << n(left) << "\" y=\"" << n(top) << "\" width=\"" << n(width) << "\" height=\""
         << n(line * static_cast<double>(entries.size() + 1)) << "\" fill=\"white\" fill-opacity=\"0.85\" stroke=\"#999\" "
         << "stroke-width=\"" << n(stroke_) << "\"/>\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const double at = top + line * (static_cast<double>(i) + 1.0);
      out_ << "<path d=\"M " << n(left + 6 * stroke_) << " " << n(at - 4 * stroke_) << " H " << n(left + 26 * stroke_)
           << "\" stroke=\"" << entries[i].colour << "\" stroke-width=\"" << n(stroke_ * 3) << "\""
           << (entries[i].dashed ? " stroke-dasharray=\"" + n(stroke_ * 4) + "\"" : std::string()) << "/>\n<text x=\""
           << n(left + 32 * stroke_) << "\" y=\"" << n(at) << "\" font-size=\"" << n(stroke_ * 12) << "\">" << entries[i].words
           << "</text>\n";
    }
    out_ << "</g>\n";
  }

  std::ostream& out_;
  const RouteCheck& check_;
  const std::vector<FlownTow>& tows_;
  const tug::TugRoute& route_;
  double perNorth_;  // metres a degree
  double perEast_;
  // Half the side of the square view, in metres; set by frame().
  double extent_ = 0.0;
  double stroke_ = 1.0;
  bool nearInView_ = false;
  std::optional<tug::Position> aircraft_;
  // The larger of the aircraft's east and north offsets in metres, not its straight distance,
  // because it is compared with a square view. It stays 0 without an aircraft, so the inset then
  // fits the 2000 units alone.
  double aircraftReach_ = 0.0;
  bool aircraftInView_ = false;
};

}  // namespace

void drawRouteSvg(std::ostream& out, const RouteCheck& check, const std::vector<FlownTow>& tows) {
  Drawing(out, check, tows).draw();
}

}  // namespace kavelsim
