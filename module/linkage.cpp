// The module descriptor and its eight gauges: headers, element lists, the tug's mouse areas, and the
// dispatch from each host entry to the logic of its gauge.
#include "module/linkage.h"

#include <cstdint>

#include "module/gauge_logic.h"
#include "module/gauge_names.h"
#include "module/panel.h"
#include "resources/resource_ids.h"

namespace {

using kavel::panelServices;

enum GaugeIndex : int { kAI9, kSound, kAircond, kPan, kCrew, kStewardess, kTug, kSquawk, kGaugeCount };

constexpr std::uint32_t kSmallGaugeSize = 5;  // millimetres
constexpr std::uint32_t kTugGaugeSize = 160;
constexpr std::uint32_t kIconMode = 3;
constexpr std::uint32_t kRootFlags = 0;
constexpr std::uint32_t kSquawkRootFlags = 1;
constexpr std::uint32_t kOffImageIconFlags = 3;
constexpr std::uint32_t kLeverIconFlags = 2;
constexpr std::int32_t kOffImageIconX = 38;
constexpr std::int32_t kOffImageIconY = 46;
constexpr std::uint32_t kLeverImages = 3;

extern GaugeHeader gaugeHeaders[kGaugeCount];

// --- Icon update callbacks ---------------------------------------------------------------------

double KAVEL_CALL ai9IconUpdate(ElementHeader*) {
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
double KAVEL_CALL directionLeverIconUpdate(ElementHeader*) { return kavel::tugGaugeDirectionLeverImage(); }
double KAVEL_CALL steeringLeverIconUpdate(ElementHeader*) { return kavel::tugGaugeSteeringLeverImage(); }

// --- Element lists -------------------------------------------------------------------------------

constexpr IconElement offImageIcon(GaugeIndex gauge, ElementUpdateCallback update) {
  return IconElement{{KAVEL_ELEMENT_ICON, kavel::kBitmapBlack, kOffImageIconX, kOffImageIconY,
                      &gaugeHeaders[gauge], nullptr, kOffImageIconFlags},
                     nullptr, kIconMode, 1, update};
}

IconElement ai9Icon = offImageIcon(kAI9, ai9IconUpdate);
IconElement soundIcon = offImageIcon(kSound, soundIconUpdate);
IconElement aircondIcon = offImageIcon(kAircond, aircondIconUpdate);
IconElement directionLeverIcon{{KAVEL_ELEMENT_ICON, kavel::kBitmapDirectionLeverBack, 15, 15,
                                &gaugeHeaders[kTug], nullptr, kLeverIconFlags},
                               nullptr, kIconMode, kLeverImages, directionLeverIconUpdate};
IconElement steeringLeverIcon{{KAVEL_ELEMENT_ICON, kavel::kBitmapSteeringLeverLeft, 80, 40,
                               &gaugeHeaders[kTug], nullptr, kLeverIconFlags},
                              nullptr, kIconMode, kLeverImages, steeringLeverIconUpdate};

ElementHeader* const ai9Children[] = {&ai9Icon.header, nullptr};
ElementHeader* const soundChildren[] = {&soundIcon.header, nullptr};
ElementHeader* const aircondChildren[] = {&aircondIcon.header, nullptr};
ElementHeader* const tugChildren[] = {&directionLeverIcon.header, &steeringLeverIcon.header, nullptr};

constexpr StaticImageElement rootImage(GaugeIndex gauge, std::uint32_t bitmap,
                                       ElementHeader* const* children, std::uint32_t flags) {
  return StaticImageElement{{KAVEL_ELEMENT_STATIC_IMAGE, bitmap, 0, 0, &gaugeHeaders[gauge], children, flags}};
}

StaticImageElement rootImages[kGaugeCount] = {
    rootImage(kAI9, kavel::kBitmapBlack, ai9Children, kRootFlags),
    rootImage(kSound, kavel::kBitmapBlack, soundChildren, kRootFlags),
    rootImage(kAircond, kavel::kBitmapBlack, aircondChildren, kRootFlags),
    rootImage(kPan, kavel::kBitmapBlack, nullptr, kRootFlags),
    rootImage(kCrew, kavel::kBitmapBlack, nullptr, kRootFlags),
    rootImage(kStewardess, kavel::kBitmapBlack, nullptr, kRootFlags),
    rootImage(kTug, kavel::kBitmapTugPanel, tugChildren, kRootFlags),
    rootImage(kSquawk, kavel::kBitmapBlack, nullptr, kSquawkRootFlags),
};

// Each gauge's element list holds one entry, its root element.
ElementHeader* const elementLists[kGaugeCount][1] = {
    {&rootImages[kAI9].header},  {&rootImages[kSound].header},      {&rootImages[kAircond].header},
    {&rootImages[kPan].header},  {&rootImages[kCrew].header},       {&rootImages[kStewardess].header},
    {&rootImages[kTug].header},  {&rootImages[kSquawk].header},
};

// --- Element-list routines: each stage forwards to the host with the gauge's root element ---------

template <int G>
void KAVEL_CALL queryRoutine() {
  if (const HostPanelServices* host = panelServices()) host->elementListQuery(&rootImages[G].header);
}
template <int G>
void KAVEL_CALL installRoutine(std::uint32_t value) {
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
  return MouseArea{KAVEL_MOUSE_CHILD, left, top, right, bottom, KAVEL_CURSOR_HAND, 0, KAVEL_MOUSE_LEFT_SINGLE,
                   0, handler, 0};
}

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

// --- The headers ---------------------------------------------------------------------------------

template <int G>
constexpr GaugeHeader gaugeHeader(const char* name, std::uint32_t size, const MouseArea* areas,
                                  GaugeCallback callback) {
  return GaugeHeader{KAVEL_HEADER_VERSION, name,           elementLists[G], queryRoutine<G>,
                     installRoutine<G>,    initializeRoutine<G>, updateRoutine<G>, generateRoutine<G>,
                     drawRoutine<G>,       killRoutine<G>, 0,     size,
                     areas,                callback};
}

// A panel places each gauge by its name (module/gauge_names.h); the entry of its logic is named after
// it (module/gauge_logic.h).
GaugeHeader gaugeHeaders[kGaugeCount] = {
    gaugeHeader<kAI9>(kavel::gauge_name::kAi9, kSmallGaugeSize, nullptr, nullptr),
    gaugeHeader<kSound>(kavel::gauge_name::kSound, kSmallGaugeSize, nullptr, nullptr),
    gaugeHeader<kAircond>(kavel::gauge_name::kAircond, kSmallGaugeSize, nullptr, nullptr),
    gaugeHeader<kPan>(kavel::gauge_name::kPan, kSmallGaugeSize, nullptr, panCallback),
    gaugeHeader<kCrew>(kavel::gauge_name::kCrew, kSmallGaugeSize, nullptr, crewCallback),
    gaugeHeader<kStewardess>(kavel::gauge_name::kStewardess, kSmallGaugeSize, nullptr, stewardessCallback),
    gaugeHeader<kTug>(kavel::gauge_name::kTug, kTugGaugeSize, tugMouseAreas, tugCallback),
    gaugeHeader<kSquawk>(kavel::gauge_name::kSquawk, kSmallGaugeSize, nullptr, squawkCallback),
};

GaugeHeader* const gaugeTable[kGaugeCount + 1] = {
    &gaugeHeaders[kAI9],  &gaugeHeaders[kSound],      &gaugeHeaders[kAircond], &gaugeHeaders[kPan],
    &gaugeHeaders[kCrew], &gaugeHeaders[kStewardess], &gaugeHeaders[kTug],     &gaugeHeaders[kSquawk],
    nullptr,
};

void KAVEL_CALL moduleStart() { kavel::loadCockpitState(); }
void KAVEL_CALL moduleEnd() { kavel::saveCockpitState(); }

}  // namespace

extern "C" {
GaugeModule Linkage = {KAVEL_MODULE_ID, moduleStart, moduleEnd, 0, 0, KAVEL_LINK_VERSION, gaugeTable};
ImportTableRecord ImportTable = {{{KAVEL_PANEL_SERVICES_ID, nullptr}, {0, nullptr}}};
}
