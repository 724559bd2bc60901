// The fixed parts of the report page: its markup here; its styles, the script that draws the run's
// data and the counter of script errors in page/, built into the program as they are (page/embed_text.cmake).
#ifndef KAVELSIM_REPORT_PAGE_H
#define KAVELSIM_REPORT_PAGE_H

#include <string_view>

namespace kavelsim {

// page/error_counter.js: counts the page's script errors for the tests that open it.
extern const std::string_view kReportErrorCounterFile;
// page/report.css
extern const std::string_view kReportStyleFile;
// page/report.js: draws the lanes, the map, the panel and the expectations from the run's data.
extern const std::string_view kReportScriptFile;

// The page opens with a content security policy that lets it run only its own two scripts and use
// only its own styles, each named by its SHA-256 hash (report.cpp puts them in): markup that ever slipped
// through the escaping of the run's text would find no script run and no style applied.
inline constexpr char kReportTop[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
)html";
inline constexpr char kReportTitle[] = "<title>kavelsim run</title>\n";

inline constexpr char kReportBody[] = R"html(</head>
<body>
<h1 id="title">kavelsim run</h1>
<p id="summary"></p>
<div id="controls">
  <label>ticks <input id="from" type="number" min="0"></label>
  <label>to <input id="to" type="number" min="0"></label>
  <button id="zoom">zoom</button>
  <button id="out">zoom out</button>
  <button id="whole">whole flight</button>
  <span class="hint">drag across the lanes to zoom in (or open the page as report.html#ticks=A-B);
    hover a mark for its details</span>
</div>
<div id="audio"></div>
<svg id="chart" xmlns="http://www.w3.org/2000/svg"></svg>
<div id="ground" hidden>
<h2>Ground model</h2>
<p class="hint">Where kavelsim&#8217;s ground model (kavelsim&#8217;s own, not the simulator&#8217;s) moved the
  aircraft in answer to the tug&#8217;s key events, north up: the track coloured by mode (orange pushing back,
  blue towing, grey rolling to a stop), the tug&#8217;s key events where they were sent, each route file&#8217;s rows
  (point 2, 1, 0, then the anchor) and the ellipse of 20 units around its anchor within which the tow ends.
  The dot follows the pointer on the lanes above.</p>
<svg id="map" xmlns="http://www.w3.org/2000/svg"></svg>
</div>
<h2>Panel</h2>
<div id="panel"></div>
<h2>Expectations</h2>
<table id="expectations">
  <thead><tr><th>line</th><th>expectation</th><th>ticks</th><th>result</th></tr></thead>
  <tbody></tbody>
</table>
)html";

inline constexpr char kReportEnd[] = R"html(</body>
</html>
)html";

}  // namespace kavelsim

#endif
