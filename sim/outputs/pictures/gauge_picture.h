// A placed gauge drawn as the simulator would draw it: its root image, then every icon of its
// element list at its place, showing the image its update callback last selected. Pure black is
// the host's transparent colour in the icons; what lies outside the root image is not drawn.
#ifndef KAVELSIM_GAUGE_PICTURE_H
#define KAVELSIM_GAUGE_PICTURE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/gauge_abi.h"
#include "sim/load/module_bitmaps.h"
#include "sim/outputs/run_history.h"

namespace kavelsim {

// `shown[i]` is the image index of icon i + 1 (in element order); icons beyond it show their first.
std::optional<Picture> drawGauge(const GaugeHeader& gauge, const ModuleBitmaps& bitmaps,
                                 const std::vector<std::uint32_t>& shown, std::string& error);

// The images of a gauge's icons at the end of a tick, from the image changes of a run.
std::vector<std::uint32_t> imagesAt(const std::vector<ImageChange>& changes, const std::string& gauge,
                                    std::int64_t tick);

// The picture as a PNG file's bytes (libpng); false with `error` where this build has no libpng.
bool encodePng(const Picture& picture, std::string& png, std::string& error);

}  // namespace kavelsim

#endif
