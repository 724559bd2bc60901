#include "sim/outputs/pictures/track_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/ground/ground_math.h"
#include "sim/ground/map_frame.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

struct Colour {
  std::uint8_t red, green, blue;
};
constexpr Colour kPaper{255, 255, 255};
constexpr Colour kRoute{107, 127, 153};
constexpr Colour kArrival{208, 52, 44};
constexpr Colour kInk{29, 35, 40};
constexpr Colour kModeColours[] = {{138, 146, 153}, {208, 105, 31}, {31, 95, 208}};  // idle, push, tow

constexpr double kTrackWidth = 2.5;
constexpr double kRouteWidth = 1.5;
constexpr double kStep = 0.5;  // pixels between the discs a line is stamped with
constexpr double kEllipseDegrees = 2.0;
constexpr std::int64_t kLargestSide = 1 << 14;
constexpr std::int64_t kMostSteps = 1 << 20;

class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {
    picture_.width = width;
    picture_.height = height;
    picture_.rgba.assign(static_cast<std::size_t>(width) * height * 4, static_cast<char>(255));
  }

  void disc(double cx, double cy, double radius, Colour colour) {
    const auto low = [](double v) { return truncateToInt64(std::floor(v)); };
    for (std::int64_t y = low(cy - radius); y <= low(cy + radius) + 1; ++y)
      for (std::int64_t x = low(cx - radius); x <= low(cx + radius) + 1; ++x) {
        const double dx = static_cast<double>(x) + 0.5 - cx;
        const double dy = static_cast<double>(y) + 0.5 - cy;
        if (dx * dx + dy * dy <= radius * radius) plot(x, y, colour);
      }
  }

  void line(double x0, double y0, double x1, double y1, double width, Colour colour) {
    const double length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    const std::int64_t steps = std::max<std::int64_t>(1, truncateToInt64(std::ceil(length / kStep)));
    if (steps > kMostSteps) return;  // far outside the picture
    for (std::int64_t i = 0; i <= steps; ++i) {
      const double f = static_cast<double>(i) / static_cast<double>(steps);
      disc(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, width / 2.0, colour);
    }
  }

  Picture take() { return std::move(picture_); }

 private:
  void plot(std::int64_t x, std::int64_t y, Colour colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t at = (static_cast<std::size_t>(y) * picture_.width + static_cast<std::size_t>(x)) * 4;
    picture_.rgba[at] = static_cast<char>(colour.red);
    picture_.rgba[at + 1] = static_cast<char>(colour.green);
    picture_.rgba[at + 2] = static_cast<char>(colour.blue);
    picture_.rgba[at + 3] = static_cast<char>(255);
  }

  std::int64_t width_;
  std::int64_t height_;
  Picture picture_;
};

}  // namespace

Picture drawTrackPicture(const GroundTrack& track, std::uint32_t size) {
  MapBounds bounds;
  for (const TrackSample& sample : track.samples) bounds.take(sample.at.east, sample.at.north);
  if (bounds.empty()) bounds.take(0.0, 0.0);
  std::vector<const TrackRoute*> routes;
  for (const TrackRoute& route : track.routes)
    if (bounds.near(route.anchor.east, route.anchor.north, kRoutesNearTrack)) routes.push_back(&route);
  for (const TrackRoute* route : routes) {
    bounds.take(route->anchor.east, route->anchor.north);
    bounds.take(route->anchor.east - track.arrivalEast, route->anchor.north - track.arrivalNorth);
    bounds.take(route->anchor.east + track.arrivalEast, route->anchor.north + track.arrivalNorth);
    for (const auto& row : route->rows)
      for (const PlanePoint& point : row) bounds.take(point.east, point.north);
  }
  const MapFrame frame = frameMap(bounds, size, size);
  const double scale = frame.scale;
  const std::int64_t largest = std::min<std::int64_t>(size, kLargestSide);
  const auto pixels = [&](double v) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(truncateToInt64(std::floor(v + 0.5)), 1, largest));
  };
  Canvas canvas(pixels(frame.width * scale), pixels(frame.height * scale));
  const auto x = [&](const PlanePoint& p) { return frame.x(p.east); };
  const auto y = [&](const PlanePoint& p) { return frame.y(p.north); };
  const auto line = [&](const PlanePoint& a, const PlanePoint& b, double w, Colour c) { canvas.line(x(a), y(a), x(b), y(b), w, c); };

  for (const TrackRoute* route : routes) {
    for (const auto& row : route->rows) {
      line(row[2], row[1], kRouteWidth, kRoute);
      line(row[1], row[0], kRouteWidth, kRoute);
      line(row[0], route->anchor, 1.0, kRoute);
      for (const PlanePoint& point : row) canvas.disc(x(point), y(point), 3.0, kRoute);
    }
    // The arrival ellipse, as a ring of short lines.
    PlanePoint before{route->anchor.east, route->anchor.north + track.arrivalNorth};
    for (double a = kEllipseDegrees; a <= 360.0; a += kEllipseDegrees) {
      const PlanePoint next{route->anchor.east + track.arrivalEast * sinDegrees(a),
                            route->anchor.north + track.arrivalNorth * cosDegrees(a)};
      line(before, next, 1.5, kArrival);
      before = next;
    }
    const double ax = x(route->anchor);
    const double ay = y(route->anchor);
    canvas.line(ax - 6, ay, ax + 6, ay, 2.0, kArrival);
    canvas.line(ax, ay - 6, ax, ay + 6, 2.0, kArrival);
  }
  for (std::size_t i = 1; i < track.samples.size(); ++i) {
    const TrackSample& to = track.samples[i];
    line(track.samples[i - 1].at, to.at, kTrackWidth, kModeColours[static_cast<std::size_t>(to.mode)]);
  }
  for (const TrackMark& mark : track.marks) {
    canvas.disc(x(mark.at), y(mark.at), 4.5, kInk);
    canvas.disc(x(mark.at), y(mark.at), 2.5, kPaper);
  }
  if (!track.samples.empty()) {
    const TrackSample& end = track.samples.back();
    canvas.disc(x(end.at), y(end.at), 5.0, kInk);
    // The nose: a short line along the heading.
    const PlanePoint nose{end.at.east + 12.0 / scale * sinDegrees(end.heading), end.at.north + 12.0 / scale * cosDegrees(end.heading)};
    line(end.at, nose, 2.5, kInk);
  }
  return canvas.take();
}

}  // namespace kavelsim
