// The module descriptor and its eight gauges: headers, element lists, the tug's mouse areas, and the
// dispatch from each host entry to the logic of its gauge.
#include "module/linkage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "module/gauge_logic.h"
#include "module/gauge_names.h"
#include "module/panel.h"
#include "resources/resource_ids.h"

namespace {

using kavel::panelServices;

// The values index the rows, root images, element lists and headers alike, so this order must
// match kGaugeRows and the gauge table. The enum is unscoped so that a name serves directly as an
// index. kGaugeCount stays last: with eight gauges numbered 0 to 7 it comes to 8.
enum GaugeIndex : std::size_t { kAI9, kSound, kAircond, kPan, kCrew, kStewardess, kTug, kSquawk, kGaugeCount };

constexpr std::uint32_t kSmallGaugeSize = 5;  // millimetres
constexpr std::uint32_t kTugGaugeSize = 160;
constexpr std::uint32_t kIconMode = 3;
constexpr std::uint32_t kRootFlags = 0;
constexpr std::uint32_t kSquawkRootFlags = 1;
constexpr std::uint32_t kOffImageIconFlags = 3;
constexpr std::uint32_t kLeverIconFlags = 2;
constexpr std::int32_t kOffImageIconX = 38;
constexpr std::int32_t kOffImageIconY = 46;
// One image for each lever position, matching the 0, 1 or 2 that the tug's image functions return.
constexpr std::uint32_t kLeverImages = 3;

// Declared ahead because the tables form a ring: an icon points to its gauge's header, and the
// header leads through the element list and root image back to the icon. Only the address is
// needed here, and that is a constant before the contents are defined.
extern std::array<GaugeHeader, kGaugeCount> gaugeHeaders;

// --- Icon update callbacks ---------------------------------------------------------------------

double KAVEL_CALL ai9IconUpdate(ElementHeader*) {
  // These three gauges have no gauge callback, so the icon's update is where their logic runs. The
  // icon has a single image, so the returned 0.0 never changes.
  kavel::ai9GaugeUpdate();
  return 0.0;
}
double KAVEL_CALL soundIconUpdate(ElementHeader*) {
  kavel::soundGaugeUpdate();
  return 0.0;
}
double KAVEL_CALL aircondIconUpdate(ElementHeader*) {
  kavel::aircondGaugeUpdate();
  return 0.0;
}
// Here the returned number matters, since it selects the lever image; it has to stay below
// kLeverImages.
double KAVEL_CALL directionLeverIconUpdate(ElementHeader*) { return kavel::tugGaugeDirectionLeverImage(); }
double KAVEL_CALL steeringLeverIconUpdate(ElementHeader*) { return kavel::tugGaugeSteeringLeverImage(); }

// --- Element lists -------------------------------------------------------------------------------

constexpr IconElement offImageIcon(GaugeIndex gauge, ElementUpdateCallback update) {
  // Takes the header's address without reading the header, which lets the icon be built before
  // gaugeHeaders is defined. The 1 is the image count.
  return IconElement{{KAVEL_ELEMENT_ICON, kavel::kBitmapBlack, kOffImageIconX, kOffImageIconY,
                      &gaugeHeaders[gauge], nullptr, kOffImageIconFlags},
                     nullptr, kIconMode, 1, update};
}

// The icons are not const because the child lists below hold pointers to non-const headers.
IconElement ai9Icon = offImageIcon(kAI9, ai9IconUpdate);
IconElement soundIcon = offImageIcon(kSound, soundIconUpdate);
IconElement aircondIcon = offImageIcon(kAircond, aircondIconUpdate);
IconElement directionLeverIcon{{KAVEL_ELEMENT_ICON, kavel::kBitmapDirectionLeverBack, 15, 15,
                                &gaugeHeaders[kTug], nullptr, kLeverIconFlags},
                               nullptr, kIconMode, kLeverImages, directionLeverIconUpdate};
IconElement steeringLeverIcon{{KAVEL_ELEMENT_ICON, kavel::kBitmapSteeringLeverLeft, 80, 40,
                               &gaugeHeaders[kTug], nullptr, kLeverIconFlags},
                              nullptr, kIconMode, kLeverImages, steeringLeverIconUpdate};

// Child lists carry no count, so the closing null marks their end. A new icon goes before it.
ElementHeader* const ai9Children[] = {&ai9Icon.header, nullptr};
ElementHeader* const soundChildren[] = {&soundIcon.header, nullptr};
ElementHeader* const aircondChildren[] = {&aircondIcon.header, nullptr};
ElementHeader* const tugChildren[] = {&directionLeverIcon.header, &steeringLeverIcon.header, nullptr};

// --- The gauges, one row each, in gauge-table order ----------------------------------------------

// Defined below, with the other entries of each gauge.
void KAVEL_CALL panCallback(GaugeHeader*, std::int32_t, std::uint32_t);
void KAVEL_CALL crewCallback(GaugeHeader*, std::int32_t, std::uint32_t);
void KAVEL_CALL stewardessCallback(GaugeHeader*, std::int32_t, std::uint32_t);
void KAVEL_CALL tugCallback(GaugeHeader*, std::int32_t, std::uint32_t);
void KAVEL_CALL squawkCallback(GaugeHeader*, std::int32_t, std::uint32_t);
// The rows need the address of this array, while the array needs handlers defined further down;
// the extern declaration without a size breaks that circle.
extern const MouseArea tugMouseAreas[];

// Everything that differs from one gauge to the next; the root images, element lists, headers and the
// gauge table below are made from these rows at compile time.
struct GaugeRow {
  const char* name;  // a panel places each gauge by its name (module/gauge_names.h)
  std::uint32_t sizeMillimetres;
  std::uint32_t rootBitmap;
  ElementHeader* const* rootChildren;  // null-terminated, or null
  std::uint32_t rootFlags;
  const MouseArea* mouseAreas;  // null for gauges without mouse areas
  GaugeCallback callback;       // null for gauges without one; its logic's entry is named after the gauge
};

// Row G supplies the root image, list and header at index G, so the rows must follow GaugeIndex.
// The tug's icons, for example, point to gaugeHeaders[kTug], index 6, so the tug's row has to be
// the seventh. The first three rows have no callback because their icons drive them.
constexpr GaugeRow kGaugeRows[] = {
    {kavel::gauge_name::kAi9, kSmallGaugeSize, kavel::kBitmapBlack, ai9Children, kRootFlags, nullptr, nullptr},
    {kavel::gauge_name::kSound, kSmallGaugeSize, kavel::kBitmapBlack, soundChildren, kRootFlags, nullptr, nullptr},
    {kavel::gauge_name::kAircond, kSmallGaugeSize, kavel::kBitmapBlack, aircondChildren, kRootFlags, nullptr,
     nullptr},
    {kavel::gauge_name::kPan, kSmallGaugeSize, kavel::kBitmapBlack, nullptr, kRootFlags, nullptr, panCallback},
    {kavel::gauge_name::kCrew, kSmallGaugeSize, kavel::kBitmapBlack, nullptr, kRootFlags, nullptr, crewCallback},
    {kavel::gauge_name::kStewardess, kSmallGaugeSize, kavel::kBitmapBlack, nullptr, kRootFlags, nullptr,
     stewardessCallback},
    {kavel::gauge_name::kTug, kTugGaugeSize, kavel::kBitmapTugPanel, tugChildren, kRootFlags, tugMouseAreas,
     tugCallback},
    {kavel::gauge_name::kSquawk, kSmallGaugeSize, kavel::kBitmapBlack, nullptr, kSquawkRootFlags, nullptr,
     squawkCallback},
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(kGaugeRows) == kGaugeCount, "one row for each gauge");

// Holds the indices 0 to 7 as a type, which the templates below expand into one array entry for
// each gauge.
constexpr auto kEveryGauge = std::make_index_sequence<kGaugeCount>{};

template <std::size_t... G>
constexpr std::array<StaticImageElement, kGaugeCount> rootImagesOf(std::index_sequence<G...>) {
  // The braces open the std::array and the plain array inside it; the pack then repeats the inner
  // element once for each G. Each root sits at 0, 0 and points to the header of the same index.
  return {{StaticImageElement{{KAVEL_ELEMENT_STATIC_IMAGE, kGaugeRows[G].rootBitmap, 0, 0, &gaugeHeaders[G],
                               kGaugeRows[G].rootChildren, kGaugeRows[G].rootFlags}}...}};
}

// constinit makes the build fail if this would need code at start-up, so the images are complete
// before the module's first function runs. They stay writable because the host routines take
// non-const headers.
constinit std::array<StaticImageElement, kGaugeCount> rootImages = rootImagesOf(kEveryGauge);

// Each gauge's element list holds one entry, its root element.
using ElementList = std::array<ElementHeader*, 1>;

template <std::size_t... G>
constexpr std::array<ElementList, kGaugeCount> elementListsOf(std::index_sequence<G...>) {
  // Unlike the child lists, this list has no closing null. The root images are not constants, but
  // their addresses are, which is enough for a constexpr table.
  return {{ElementList{&rootImages[G].header}...}};
}

// Must have static storage, since each gauge header keeps a bare pointer into it.
constexpr std::array<ElementList, kGaugeCount> elementLists = elementListsOf(kEveryGauge);

// --- Element-list routines: each stage forwards to the host with the gauge's root element ---------

template <int G>
void KAVEL_CALL queryRoutine() {
  // The host passes nothing that tells which gauge is meant, so each gauge gets its own instance
  // of the seven routines, with G fixed when compiling. Without a services table the stage is
  // skipped.
  if (const HostPanelServices* host = panelServices()) host->elementListQuery(&rootImages[G].header);
}
template <int G>
void KAVEL_CALL installRoutine(std::uint32_t value) {
  // The host's value is handed back unchanged, as in generateRoutine.
  if (const HostPanelServices* host = panelServices()) host->elementListInstall(&rootImages[G].header, value);
}
template <int G>
void KAVEL_CALL initializeRoutine() {
  if (const HostPanelServices* host = panelServices()) host->elementListInitialize(&rootImages[G].header);
}
template <int G>
void KAVEL_CALL updateRoutine() {
  if (const HostPanelServices* host = panelServices()) host->elementListUpdate(&rootImages[G].header);
}
template <int G>
void KAVEL_CALL generateRoutine(std::uint32_t value) {
  if (const HostPanelServices* host = panelServices()) host->elementListGenerate(&rootImages[G].header, value);
}
template <int G>
void KAVEL_CALL drawRoutine() {
  if (const HostPanelServices* host = panelServices()) host->elementListDraw(&rootImages[G].header);
}
template <int G>
void KAVEL_CALL killRoutine() {
  if (const HostPanelServices* host = panelServices()) host->elementListKill(&rootImages[G].header);
}

// --- Gauge callbacks: every call runs the gauge's whole logic, whatever the service ---------------

void KAVEL_CALL panCallback(GaugeHeader*, std::int32_t, std::uint32_t) { kavel::panGaugeTick(); }
void KAVEL_CALL crewCallback(GaugeHeader*, std::int32_t, std::uint32_t) { kavel::crewGaugeTick(); }
void KAVEL_CALL stewardessCallback(GaugeHeader*, std::int32_t, std::uint32_t) { kavel::stewardessGaugeTick(); }
void KAVEL_CALL tugCallback(GaugeHeader*, std::int32_t, std::uint32_t) { kavel::tugGaugeTick(); }
void KAVEL_CALL squawkCallback(GaugeHeader*, std::int32_t, std::uint32_t) { kavel::squawkGaugeTick(); }

// --- The tug's mouse areas -----------------------------------------------------------------------

constexpr std::int32_t kMouseHandled = 1;

// The area that was clicked already tells the choice, so the handlers ignore the mouse position
// and flags.
std::int32_t KAVEL_CALL forwardArea(const MousePosition*, std::uint32_t) {
  kavel::tugGaugeSelectForward();
  return kMouseHandled;
}
std::int32_t KAVEL_CALL neutralArea(const MousePosition*, std::uint32_t) {
  kavel::tugGaugeSelectNeutral();
  return kMouseHandled;
}
std::int32_t KAVEL_CALL backArea(const MousePosition*, std::uint32_t) {
  kavel::tugGaugeSelectBack();
  return kMouseHandled;
}
std::int32_t KAVEL_CALL steerLeftArea(const MousePosition*, std::uint32_t) {
  // The three steering areas share one logic entry and differ only in the position they pass: -1,
  // 0 or 1.
  kavel::tugGaugeSelectSteering(-1);
  return kMouseHandled;
}
std::int32_t KAVEL_CALL steerCentreArea(const MousePosition*, std::uint32_t) {
  kavel::tugGaugeSelectSteering(0);
  return kMouseHandled;
}
std::int32_t KAVEL_CALL steerRightArea(const MousePosition*, std::uint32_t) {
  kavel::tugGaugeSelectSteering(1);
  return kMouseHandled;
}

constexpr MouseArea childArea(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                              MouseHandler handler) {
  // Fixes what the tug's clickable areas have in common: a hand cursor and a reaction to a single
  // left click only.
  return MouseArea{KAVEL_MOUSE_CHILD, left, top, right, bottom, KAVEL_CURSOR_HAND, 0, KAVEL_MOUSE_LEFT_SINGLE,
                   0, handler, 0};
}

// The parent entry opens a group, its end entry closes it and the list end stops the whole list,
// so new areas belong between the first two. The direction areas are stacked and the steering
// areas lie side by side, each starting where its neighbour ends. A click at 30, 40 falls in 15 to
// 45 by 32 to 54 and selects neutral; one at 100, 50 selects centre steering.
constexpr MouseArea tugMouseAreas[] = {
    {KAVEL_MOUSE_PARENT, 0, 0, 0, 0, KAVEL_CURSOR_NONE, 0, 0, 0, nullptr, 0},
    childArea(15, 0, 45, 32, forwardArea),
    childArea(15, 32, 45, 54, neutralArea),
    childArea(15, 54, 45, 85, backArea),
    childArea(55, 30, 95, 75, steerLeftArea),
    childArea(95, 30, 120, 75, steerCentreArea),
    childArea(120, 30, 155, 75, steerRightArea),
    {KAVEL_MOUSE_PARENT_END, 0, 0, 0, 0, KAVEL_CURSOR_NONE, 0, 0, 0, nullptr, 0},
    {KAVEL_MOUSE_LIST_END, 0, 0, 0, 0, KAVEL_CURSOR_NONE, 0, 0, 0, nullptr, 0},
};

// --- The headers and the gauge table ------------------------------------------------------------

template <int G>
constexpr GaugeHeader gaugeHeader() {
  const GaugeRow& row = kGaugeRows[G];
  // Binds one row to the seven routines made with the same G, so the header's list and its
  // routines act on the same root image. The order of the values follows the fields of
  // GaugeHeader.
  return GaugeHeader{KAVEL_HEADER_VERSION, row.name,           elementLists[G].data(), queryRoutine<G>,
                     installRoutine<G>,    initializeRoutine<G>, updateRoutine<G>,     generateRoutine<G>,
                     drawRoutine<G>,       killRoutine<G>,     0,                      row.sizeMillimetres,
                     row.mouseAreas,       row.callback};
}

template <int... G>
constexpr std::array<GaugeHeader, kGaugeCount> gaugeHeadersOf(std::integer_sequence<int, G...>) {
  // Uses an int sequence to match the int parameter of gaugeHeader and the routines, where the
  // other tables use std::size_t.
  return {{gaugeHeader<G>()...}};
}

// Defines the array declared near the top and closes the ring of pointers. Being constinit, it is
// filled before the host can follow Linkage to it.
constinit std::array<GaugeHeader, kGaugeCount> gaugeHeaders =
    gaugeHeadersOf(std::make_integer_sequence<int, kGaugeCount>{});

template <std::size_t... G>
constexpr std::array<GaugeHeader*, kGaugeCount + 1> gaugeTableOf(std::index_sequence<G...>) {
  // Nine entries for eight gauges: the last is the null that ends the table.
  return {{&gaugeHeaders[G]..., nullptr}};
}

constexpr std::array<GaugeHeader*, kGaugeCount + 1> gaugeTable = gaugeTableOf(kEveryGauge);

// The loader creates variables through createVariable, which does nothing while the services table
// is null, so the host has to fill ImportTable before this call.
void KAVEL_CALL moduleStart() { kavel::loadCockpitState(); }
void KAVEL_CALL moduleEnd() { kavel::saveCockpitState(); }

}  // namespace

extern "C" {
// The host reaches everything else from here: the start and end hooks, and through the table each
// gauge's header.
GaugeModule Linkage = {KAVEL_MODULE_ID, moduleStart, moduleEnd, 0, 0, KAVEL_LINK_VERSION, gaugeTable.data()};
// Writable because the host stores the services table in the first entry, where panelServices()
// reads it at each call. That entry must stay first; the zero id ends the list.
ImportTableRecord ImportTable = {{{KAVEL_PANEL_SERVICES_ID, nullptr}, {0, nullptr}}};
}
