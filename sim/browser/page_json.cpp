/*
 * Writes the panel page's JSON by appending to one string, with a flag or an index deciding where
 * a comma goes. Controls and sound orders are written straight from their tables and lists. The
 * map takes two passes: the first gathers bounds from the track and the routes near it, the second
 * writes the points through the frame made from those bounds, in canvas pixels. Positions that are
 * not finite are left out or become null, because JSON has no number for them.
 */
#include "sim/browser/page_json.h"

#include <cmath>
#include <string_view>

#include "sim/ground/map_frame.h"
#include "sim/interface/known_names.h"
#include "sim/interface/panel_interface_data.h"
#include "sim/interface/tokens.h"
#include "sim/scenario/numbers.h"
#include "sim/scenario/effect.h"

namespace kavelsim {
namespace {

constexpr int kPixelDecimals = 1;
constexpr int kPlaceDecimals = 5;    // about a metre
constexpr int kHeadingDecimals = 1;
constexpr int kMetreDecimals = 1;
constexpr int kScaleDecimals = 6;

// A name in both tables gets the looked-up note. An unknown name gives an empty view, which the
// callers write as an empty string.
std::string_view noteOfName(std::string_view name) {
  for (const auto& known : interface::kLookedUpNotes)
    if (name == known.name) return known.note;
  for (const auto& known : interface::kCreatedNotes)
    if (name == known.name) return known.note;
  return {};
}

std::string_view kindWord(interface::StripKind kind) {
  switch (kind) {
    case interface::StripKind::Press: return "press";
    case interface::StripKind::Switch: return "switch";
    case interface::StripKind::Slider: return "slider";
  }
  // Reached by a value outside the enum, which is then shown as a press.
  return "press";
}

void appendPixel(std::string& out, double value) { out.append(formatFixed(value, kPixelDecimals)); }

// Leaves the bracket open, so that the caller can add to the point before closing it: "[12.0,7.5"
// may go on with a mode word or a heading.
void appendPoint(std::string& out, const MapFrame& frame, double east, double north) {
  out.append("[");
  appendPixel(out, frame.x(east));
  out.append(",");
  appendPixel(out, frame.y(north));
}

// "54.30000 N 3.10000 E", as people read a place.
std::string placeWords(const GroundPlace& place) {
  // The sign becomes a letter and the number is written without it: longitude -3.1 reads "3.10000
  // W". Zero counts as N and E.
  return formatFixed(std::fabs(place.latitude), kPlaceDecimals) + (place.latitude < 0 ? " S " : " N ") +
         formatFixed(std::fabs(place.longitude), kPlaceDecimals) + (place.longitude < 0 ? " W" : " E") +
         ", heading " + formatFixed(place.heading, kHeadingDecimals);
}

bool finite(const PositionSample& sample) { return std::isfinite(sample.east) && std::isfinite(sample.north); }

}  // namespace

std::string controlsJson() {
  std::string out = "{\"strip\":[";
  bool first = true;
  for (const interface::StripControl& control : interface::kControlStrip) {
    out.append(first ? "{" : ",{");
    first = false;
    out.append("\"label\":");
    appendJsonString(out, control.label);
    out.append(",\"kind\":");
    appendJsonString(out, kindWord(control.kind));
    std::string_view unit;
    std::string_view note;
    // A control with a variable name is written by that name and its token is not looked at. Units
    // come from the token notes alone, so a variable's unit stays empty.
    if (control.variable != nullptr) {
      out.append(",\"variable\":");
      appendJsonString(out, control.variable);
      note = noteOfName(control.variable);
    } else {
      out.append(",\"token\":");
      appendInteger(out, control.token);
      if (const interface::TokenNote* known = tokenNoteOf(control.token)) {
        unit = known->unit;
        note = known->note;
      }
    }
    out.append(",\"low\":");
    appendNumber(out, control.low);
    out.append(",\"high\":");
    appendNumber(out, control.high);
    out.append(",\"unit\":");
    appendJsonString(out, unit);
    out.append(",\"note\":");
    appendJsonString(out, note);
    out.append("}");
  }
  out.append("],\"variables\":[");
  first = true;
  for (const std::string& name : lookedUpNames()) {
    out.append(first ? "{\"name\":" : ",{\"name\":");
    first = false;
    appendJsonString(out, name);
    out.append(",\"note\":");
    appendJsonString(out, noteOfName(name));
    out.append("}");
  }
  out.append("],\"tokens\":[");
  first = true;
  for (const std::uint32_t id : tokenIdsRead()) {
    out.append(first ? "{\"id\":" : ",{\"id\":");
    first = false;
    appendInteger(out, id);
    const interface::TokenNote* known = tokenNoteOf(id);
    out.append(",\"name\":");
    // An id without a note still gets its entry with empty strings, so every entry has the same
    // keys.
    appendJsonString(out, known ? known->name : "");
    out.append(",\"unit\":");
    appendJsonString(out, known ? known->unit : "");
    out.append(",\"note\":");
    appendJsonString(out, known ? known->note : "");
    out.append("}");
  }
  out.append("]}");
  return out;
}

std::string soundOrdersJson(const std::vector<SoundOrder>& orders) {
  std::string out = "[";
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const SoundOrder& order = orders[i];
    out.append(i == 0 ? "{\"order\":" : ",{\"order\":");
    out.append(order.kind == SoundOrder::Kind::Play ? "\"play\"" : "\"stop\"");
    out.append(",\"channel\":");
    out.append(order.channel == Channel::Wave ? "\"wave\"" : "\"command\"");
    // The number that tells one play from another; LiveSession::soundEnded takes such a number
    // when a play has run out.
    out.append(",\"play\":");
    appendInteger(out, static_cast<std::int64_t>(order.play));
    out.append(",\"loop\":");
    out.append(order.loop ? "true" : "false");
    out.append(",\"path\":");
    appendJsonString(out, order.path);
    out.append("}");
  }
  out.append("]");
  return out;
}

// A null story means no routes. With no samples either, the result is still a whole object with an
// empty track and a null aircraft.
std::string mapJson(const PositionSamples& positions, const GroundTrack* story, double width, double height) {
  MapBounds bounds;
  for (const PositionSample& sample : positions.samples()) bounds.take(sample.east, sample.north);
  if (positions.begun()) bounds.take(positions.now().east, positions.now().north);
  // With nothing sampled, the plane's origin gives the frame a point to stand on.
  if (bounds.empty()) bounds.take(0.0, 0.0);
  // Routes are chosen against the bounds of the track alone, before any of them widens those
  // bounds. Doing both in one loop would let a near route pull in others far from the aircraft,
  // depending on their order.
  std::vector<const TrackRoute*> routes;
  if (story != nullptr)
    for (const TrackRoute& route : story->routes)
      if (bounds.near(route.anchor.east, route.anchor.north, kRoutesNearTrack)) routes.push_back(&route);
  for (const TrackRoute* route : routes) {
    // Two opposite corners of the arrival ellipse's box: an anchor at east 100 with an arrival
    // reach of 30 takes 70 to 130, so the whole ellipse fits. The story is not null here, as
    // routes come from nowhere else.
    bounds.take(route->anchor.east - story->arrivalEast, route->anchor.north - story->arrivalNorth);
    bounds.take(route->anchor.east + story->arrivalEast, route->anchor.north + story->arrivalNorth);
    for (const auto& row : route->rows)
      for (const PlanePoint& point : row) bounds.take(point.east, point.north);
  }
  // Made once all bounds are in; a point taken later could fall outside the canvas.
  const MapFrame frame = centredIn(frameMap(bounds, width, height), width, height);

  std::string out = "{\"track\":[";
  bool first = true;
  const auto sampleOut = [&](const PositionSample& sample) {
    // Left before the comma is written, so a skipped sample leaves no gap in the list.
    if (!finite(sample)) return;
    out.append(first ? "" : ",");
    first = false;
    appendPoint(out, frame, sample.east, sample.north);
    out.append(",");
    appendJsonString(out, groundModeWord(sample.mode, PushTurn::None));
    out.append("]");
  };
  for (const PositionSample& sample : positions.samples()) sampleOut(sample);
  // The present position ends the track, so the line reaches the aircraft even between two kept
  // samples.
  if (positions.begun()) sampleOut(positions.now());
  out.append("],\"aircraft\":");
  if (positions.begun() && finite(positions.now())) {
    appendPoint(out, frame, positions.now().east, positions.now().north);
    out.append(",");
    // A heading, not a place: it borrows the one-decimal format and does not pass through the
    // frame.
    appendPixel(out, positions.now().heading);
    out.append("],\"words\":");
    appendJsonString(out, placeWords(positions.placeNow()));
  } else {
    out.append("null,\"words\":\"\"");
  }
  out.append(",\"routes\":[");
  const TrackRoute* nearest = nullptr;
  double nearestMetres = 0.0;
  for (std::size_t i = 0; i < routes.size(); ++i) {
    const TrackRoute& route = *routes[i];
    out.append(i == 0 ? "{\"name\":" : ",{\"name\":");
    appendJsonString(out, route.name);
    out.append(",\"anchor\":");
    appendPoint(out, frame, route.anchor.east, route.anchor.north);
    out.append("],\"ellipse\":[");
    // Half axes are lengths, so they are scaled but not shifted as points are: 30 at a scale of 2
    // gives 60.0.
    appendPixel(out, story->arrivalEast * frame.scale);
    out.append(",");
    appendPixel(out, story->arrivalNorth * frame.scale);
    out.append("],\"rows\":[");
    for (std::size_t r = 0; r < route.rows.size(); ++r) {
      out.append(r == 0 ? "[" : ",[");
      for (std::size_t p = 0; p < route.rows[r].size(); ++p) {
        if (p > 0) out.append(",");
        // A row is one flat list, x and y by turns, unlike the track with its bracket for each
        // point.
        appendPixel(out, frame.x(route.rows[r][p].east));
        out.append(",");
        appendPixel(out, frame.y(route.rows[r][p].north));
      }
      out.append("]");
    }
    out.append("]}");
    if (positions.begun()) {
      const double east = positions.now().east - route.anchor.east;
      const double north = positions.now().north - route.anchor.north;
      // Measured on the plane and not in pixels, so canvas size and zoom do not change which route
      // is nearest. On a tie the earlier route stays.
      const double metres = std::sqrt(east * east + north * north);
      if (nearest == nullptr || metres < nearestMetres) {
        nearest = &route;
        nearestMetres = metres;
      }
    }
  }
  out.append("],\"nearest\":");
  // A position that is not finite makes the distance so too; the route is then given as null
  // instead of with a number JSON cannot hold.
  if (nearest != nullptr && std::isfinite(nearestMetres)) {
    out.append("{\"name\":");
    appendJsonString(out, nearest->name);
    out.append(",\"metres\":");
    out.append(formatFixed(nearestMetres, kMetreDecimals));
    out.append("}");
  } else {
    out.append("null");
  }
  out.append(",\"metresPerPixel\":");
  // The scale is pixels per metre, so 4 gives 0.250000. A scale of zero gives 0 and avoids the
  // division.
  out.append(formatFixed(frame.scale > 0.0 ? 1.0 / frame.scale : 0.0, kScaleDecimals));
  out.append("}");
  return out;
}

}  // namespace kavelsim
