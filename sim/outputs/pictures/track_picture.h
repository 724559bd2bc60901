// `kavelsim render FILE.scn track OUT.png`: the ground model's map as the report page draws it, as a
// picture: north up, the route files near the track with their rows and the 20-unit arrival ellipse
// around each anchor, the track coloured by mode, the tug's key events where they were sent, and the
// aircraft where the run left it; a scale bar in metres, north and a legend of what it shows.
#ifndef KAVELSIM_TRACK_PICTURE_H
#define KAVELSIM_TRACK_PICTURE_H

#include <cstdint>

#include "sim/load/module_bitmaps.h"
#include "sim/outputs/words/ground_story.h"

namespace kavelsim {

// The gauge name `render` takes for the track.
inline constexpr char kTrackPictureName[] = "track";

// At most `size` pixels wide and high.
Picture drawTrackPicture(const GroundTrack& track, std::uint32_t size);

}  // namespace kavelsim

#endif
