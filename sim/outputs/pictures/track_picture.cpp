/*
 * Draws a ground track as a map in memory, with a small software canvas that stamps lines out of
 * discs. drawTrackPicture gathers the bounds of the track and its nearby routes, fits a frame to
 * them, and converts metres to pixels through that frame. It then paints from the bottom up:
 * routes and arrival ellipses, the track, the key events, the aircraft and last the furniture, so
 * the order of the calls decides what covers what. Positions are east and north in metres until
 * the frame turns them into pixels with y growing downwards.
 */
#include "sim/outputs/pictures/track_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "sim/ground/ground_math.h"
#include "sim/ground/map_frame.h"
#include "sim/outputs/pictures/pixel_font.h"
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
// Indexed by a sample's mode number, in the same order as kModeWords; a new mode needs an entry in
// both.
constexpr Colour kModeColours[] = {{138, 146, 153}, {208, 105, 31}, {31, 95, 208}};  // idle, push, tow

constexpr double kTrackWidth = 2.5;
constexpr double kRouteWidth = 1.5;
// Less than the diameter of the thinnest line's discs (1 pixel), so neighbouring discs overlap.
constexpr double kStep = 0.5;  // pixels between the discs a line is stamped with
constexpr double kEllipseDegrees = 2.0;
constexpr std::int64_t kLargestSide = 1 << 14;
// At half a pixel a step this allows a line of 524288 pixels, far more than the largest side of
// 16384; it bounds the time one line can take.
constexpr std::int64_t kMostSteps = 1 << 20;
// The map's furniture: room enough for the legend, and where each piece stands.
constexpr std::uint32_t kLeastSide = 240;
// A glyph is thus 10 by 14 pixels on the map.
constexpr int kZoom = 2;  // pixels a font pixel
constexpr double kMargin = 10.0;
constexpr double kLegendLine = 20.0;
constexpr double kSwatch = 22.0;
constexpr double kScaleShare = 0.25;  // the scale bar is at most this share of the map's width
constexpr double kArrowLength = 28.0;
constexpr const char* kModeWords[] = {"idle", "push", "tow"};

// An opaque picture drawn on in pixel coordinates, with (0, 0) at the top left corner. The shapes
// may reach past the edges, because they all paint through plot, which drops what lies outside.
class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {
    picture_.width = width;
    picture_.height = height;
    // All four channels at 255: opaque white, the same as kPaper.
    picture_.rgba.assign(static_cast<std::size_t>(width) * height * 4, static_cast<char>(255));
  }

  // A pixel is painted when its centre, half a pixel in from its corner, lies within the radius.
  // The loops scan a slightly larger square and leave the decision to that test.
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

  // Covers each pixel the box touches, the far edge excluded: from 2.5 to 5.0 it fills columns 2,
  // 3 and 4.
  void box(double x0, double y0, double x1, double y1, Colour colour) {
    for (std::int64_t y = truncateToInt64(std::floor(y0)); y < truncateToInt64(std::ceil(y1)); ++y)
      for (std::int64_t x = truncateToInt64(std::floor(x0)); x < truncateToInt64(std::ceil(x1)); ++x) plot(x, y, colour);
  }

  // Its top-left corner at (x, y).
  void text(double x, double y, std::string_view words, Colour colour) {
    const std::int64_t left = truncateToInt64(std::floor(x));
    const std::int64_t top = truncateToInt64(std::floor(y));
    for (std::size_t i = 0; i < words.size(); ++i) {
      const auto rows = glyphRows(words[i]);
      for (int row = 0; row < kGlyphHeight; ++row)
        for (int column = 0; column < kGlyphWidth; ++column) {
          // Bit 4 is the leftmost pixel, so the mask moves right with the column.
          if ((rows[static_cast<std::size_t>(row)] & (0x10 >> column)) == 0) continue;
          // For the third character (i = 2) and column 1 this is left + (2 * 6 + 1) * 2, or 26
          // pixels in.
          const std::int64_t px = left + (static_cast<std::int64_t>(i) * kGlyphAdvance + column) * kZoom;
          for (int dy = 0; dy < kZoom; ++dy)
            for (int dx = 0; dx < kZoom; ++dx) plot(px + dx, top + row * kZoom + dy, colour);
        }
    }
  }

  double width() const { return static_cast<double>(width_); }
  double height() const { return static_cast<double>(height_); }
  // Moves the pixels out, so it must be the last call on a canvas.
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

// The longest of 1, 2 or 5 times a power of ten metres within `most` (from a centimetre).
double roundLength(double most) {
  // Grows to the largest power of ten that fits, then tries 5 and 2 times that. For `most` = 37 it
  // stops at 10, finds 50 too long and returns 20. Below a centimetre it still returns 0.01.
  double length = 0.01;
  while (length * 10.0 <= most) length *= 10.0;
  if (length * 5.0 <= most) return length * 5.0;
  if (length * 2.0 <= most) return length * 2.0;
  return length;
}

std::string metresWords(double metres) {
  return (metres >= 1.0 ? formatFixed(metres, 0) : formatFixed(metres, 2)) + " m";
}

// The scale bar (bottom right), north (top right) and a legend of what the map shows (top left).
void drawFurniture(Canvas& canvas, double scale, const GroundTrack& track, bool routes) {
  const double right = canvas.width() - kMargin;
  const double bottom = canvas.height() - kMargin;
  // `scale` is pixels per metre, so this is the map's share in metres. At 800 pixels wide and 3.2
  // pixels a metre, 62.5 m are allowed; the bar becomes 50 m, or 160 pixels.
  const double length = roundLength(kScaleShare * canvas.width() / scale);
  const double bar = length * scale;
  const std::string label = metresWords(length);
  // Paper goes down first, so that the track cannot run through the bar and its label.
  canvas.box(right - bar - 4, bottom - 8 - kGlyphHeight * kZoom - 8, right + 4, bottom + 4, kPaper);
  canvas.line(right - bar, bottom, right, bottom, 2.0, kInk);
  canvas.line(right - bar, bottom - 6, right - bar, bottom, 2.0, kInk);
  canvas.line(right, bottom - 6, right, bottom, 2.0, kInk);
  canvas.text(right - bar / 2 - textWidth(label, kZoom) / 2.0, bottom - 8 - kGlyphHeight * kZoom, label, kInk);

  const double arrowX = right - 8;
  const double arrowTop = kMargin + kGlyphHeight * kZoom + 6;
  canvas.text(arrowX - textWidth("N", kZoom) / 2.0, kMargin, "N", kInk);
  canvas.line(arrowX, arrowTop, arrowX, arrowTop + kArrowLength, 2.0, kInk);
  canvas.line(arrowX, arrowTop, arrowX - 5, arrowTop + 8, 2.0, kInk);
  canvas.line(arrowX, arrowTop, arrowX + 5, arrowTop + 8, 2.0, kInk);

  // Only what the map shows: the modes flown, the routes, the key events, the end.
  bool flown[std::size(kModeWords)] = {};
  // A segment takes the mode of the sample it ends at, so the first sample's mode colours nothing
  // and is left out of the legend.
  for (std::size_t i = 1; i < track.samples.size(); ++i) flown[static_cast<std::size_t>(track.samples[i].mode)] = true;
  // Shared by the entries: each moves it down one line, so what is left out leaves no gap.
  double y = kMargin;
  // Writes one legend line on a paper ground. `swatch` draws the sample and receives its left edge
  // and the middle height of the text.
  const auto entry = [&](const char* words, auto&& swatch) {
    canvas.box(kMargin - 4, y - 4, kMargin + kSwatch + 8 + textWidth(words, kZoom) + 4, y + kLegendLine - 2, kPaper);
    swatch(kMargin, y + kGlyphHeight * kZoom / 2.0);
    canvas.text(kMargin + kSwatch + 8, y, words, kInk);
    y += kLegendLine;
  };
  for (std::size_t mode = 0; mode < std::size(kModeWords); ++mode)
    if (flown[mode])
      entry(kModeWords[mode], [&](double x, double at) { canvas.line(x, at, x + kSwatch, at, kTrackWidth, kModeColours[mode]); });
  if (routes) {
    entry("route", [&](double x, double at) {
      canvas.line(x, at, x + kSwatch, at, kRouteWidth, kRoute);
      canvas.disc(x + kSwatch / 2, at, 3.0, kRoute);
    });
    entry("anchor, 20 units", [&](double x, double at) {
      canvas.line(x + kSwatch / 2 - 6, at, x + kSwatch / 2 + 6, at, 2.0, kArrival);
      canvas.line(x + kSwatch / 2, at - 6, x + kSwatch / 2, at + 6, 2.0, kArrival);
    });
  }
  if (!track.marks.empty())
    entry("key event", [&](double x, double at) {
      // A smaller paper disc over an ink one leaves a ring 2 pixels thick, with the same radii as
      // the marks on the map.
      canvas.disc(x + kSwatch / 2, at, 4.5, kInk);
      canvas.disc(x + kSwatch / 2, at, 2.5, kPaper);
    });
  if (!track.samples.empty()) entry("end", [&](double x, double at) { canvas.disc(x + kSwatch / 2, at, 5.0, kInk); });
}

}  // namespace

Picture drawTrackPicture(const GroundTrack& track, std::uint32_t size) {
  MapBounds bounds;
  for (const TrackSample& sample : track.samples) bounds.take(sample.at.east, sample.at.north);
  // A run without samples still gets a map, around the origin.
  if (bounds.empty()) bounds.take(0.0, 0.0);
  // Nearness is judged against the track alone: the bounds must not be widened by routes until
  // this choice is made. The pointers refer into `track`.
  std::vector<const TrackRoute*> routes;
  for (const TrackRoute& route : track.routes)
    if (bounds.near(route.anchor.east, route.anchor.north, kRoutesNearTrack)) routes.push_back(&route);
  for (const TrackRoute* route : routes) {
    bounds.take(route->anchor.east, route->anchor.north);
    // Two opposite corners of the box around the arrival ellipse, so the whole ring fits in the
    // picture.
    bounds.take(route->anchor.east - track.arrivalEast, route->anchor.north - track.arrivalNorth);
    bounds.take(route->anchor.east + track.arrivalEast, route->anchor.north + track.arrivalNorth);
    for (const auto& row : route->rows)
      for (const PlanePoint& point : row) bounds.take(point.east, point.north);
  }
  MapFrame frame = frameMap(bounds, size, size);
  const double scale = frame.scale;
  // Caps the side at 16384 even for a larger `size`.
  const std::int64_t largest = std::min<std::int64_t>(size, kLargestSide);
  // A `size` under 240 lowers the minimum too: for 200 both limits are 200, which keeps the
  // clamp's lower bound from passing its upper one.
  const std::int64_t least = std::min<std::int64_t>(largest, kLeastSide);
  const auto pixels = [&](double v) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(truncateToInt64(std::floor(v + 0.5)), least, largest));
  };
  // Rounded to the nearest pixel, then clamped: a track 90.4 pixels wide still gets a picture 240
  // wide if `size` allows it.
  const std::uint32_t wide = pixels(frame.width * scale);
  const std::uint32_t high = pixels(frame.height * scale);
  // A narrow track keeps the room its legend needs, its way in the middle.
  frame = centredIn(frame, wide, high);
  Canvas canvas(wide, high);
  const auto x = [&](const PlanePoint& p) { return frame.x(p.east); };
  const auto y = [&](const PlanePoint& p) { return frame.y(p.north); };
  const auto line = [&](const PlanePoint& a, const PlanePoint& b, double w, Colour c) { canvas.line(x(a), y(a), x(b), y(b), w, c); };

  for (const TrackRoute* route : routes) {
    for (const auto& row : route->rows) {
      // A row is joined from its third point through the second and first to the anchor, so it
      // must hold three points.
      line(row[2], row[1], kRouteWidth, kRoute);
      line(row[1], row[0], kRouteWidth, kRoute);
      line(row[0], route->anchor, 1.0, kRoute);
      for (const PlanePoint& point : row) canvas.disc(x(point), y(point), 3.0, kRoute);
    }
    // The arrival ellipse, as a ring of short lines.
    PlanePoint before{route->anchor.east, route->anchor.north + track.arrivalNorth};
    // Angles run clockwise from north, hence sine for east and cosine for north. `before` starts
    // at 0 degrees, and the 180 pieces of 2 degrees end at exactly 360, which closes the ring.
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
    // drawFurniture lists modes by this same rule; change the two together.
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
    // The 12.0 / scale metres come out as 12 pixels at any scale. A heading of 90 degrees has sine
    // 1 and cosine 0, so the nose points right, to the east.
    line(end.at, nose, 2.5, kInk);
  }
  // Told whether any route was drawn, not whether the track has any: distant routes get no legend
  // entry.
  drawFurniture(canvas, scale, track, !routes.empty());
  return canvas.take();
}

}  // namespace kavelsim
