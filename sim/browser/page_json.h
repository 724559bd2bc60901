// What the panel page's script is handed, as JSON, so that it only draws, takes input and plays: the
// controls (the strip and every value the module reads, with their units and notes), the sound orders
// of the live flight's two channels, and the map of where the aircraft has been, framed in pixels of
// the page's canvas with the route files near it.
#ifndef KAVELSIM_PAGE_JSON_H
#define KAVELSIM_PAGE_JSON_H

#include <string>
#include <vector>

#include "sim/ground/position_samples.h"
#include "sim/outputs/words/ground_story.h"
#include "sim/outputs/audio/sound_schedule.h"

namespace kavelsim {

// {"strip": [{"label", "kind": "press" | "switch" | "slider", "variable" or "token", "low", "high",
// "unit", "note"}], "variables": [{"name", "note"}], "tokens": [{"id", "name", "unit", "note"}]}
std::string controlsJson();

// [{"order": "play" | "stop", "channel": "wave" | "command", "play": N, "loop": bool, "path"}]
std::string soundOrdersJson(const std::vector<SoundOrder>& orders);

// {"track": [[x, y, "idle" | "push" | "tow"], ...], "aircraft": [x, y, heading], "words": "54.30000 N
// 3.10000 E, heading 0.0", "routes": [{"name", "anchor": [x, y], "ellipse": [rx, ry], "rows": [[x, y,
// x, y, x, y], ...]}], "nearest": {"name", "metres"} or null, "metresPerPixel"}, in pixels of a canvas `width` by
// `height`, north up. `story` gives the route files (the ground model's, or null without one).
std::string mapJson(const PositionSamples& positions, const GroundTrack* story, double width, double height);

}  // namespace kavelsim

#endif
