// The gauge interface between the module and the host that loads it, link version 0x900.
//
// These records are ours, written from what the module needs of its host; they are not taken from any
// simulator SDK. A host that fills ImportTable entry 0xF with a HostPanelServices table and calls the
// entries below can run the module. The header is plain C-compatible data, shared by the module and by
// kavelsim; it holds no logic.
//
// Fields that carry a gauge, an element or an address are pointer-sized; on the 32-bit build they are
// the 32-bit words of the interface.
#ifndef KAVEL_MODULE_GAUGE_ABI_H
#define KAVEL_MODULE_GAUGE_ABI_H

#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define KAVEL_CALL __cdecl
#else
#define KAVEL_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
  KAVEL_MODULE_ID = 0x13,
  KAVEL_LINK_VERSION = 0x900,
  KAVEL_HEADER_VERSION = 800,
  KAVEL_PANEL_SERVICES_ID = 0xF,
  KAVEL_ELEMENT_STATIC_IMAGE = 0,
  KAVEL_ELEMENT_ICON = 4,
  KAVEL_MOUSE_PARENT = 1,
  KAVEL_MOUSE_CHILD = 2,
  KAVEL_MOUSE_PARENT_END = 3,
  KAVEL_MOUSE_LIST_END = 0,
  KAVEL_MOUSE_LEFT_SINGLE = 0x20000000,
  KAVEL_CURSOR_NONE = -1,
  KAVEL_CURSOR_HAND = 5
};

struct GaugeHeader;
struct ElementHeader;

// The host's simulator value record: it writes the current value of token `id` into `value`.
typedef struct TokenVariable {
  uint32_t id;
  uint32_t reserved; /* keeps `value` on an 8-byte boundary on every build */
  double value;
} TokenVariable;

typedef struct KeyEvent {
  uint32_t id;
  uint32_t value;
} KeyEvent;

typedef struct MousePosition {
  int32_t x;
  int32_t y;
} MousePosition;

typedef void(KAVEL_CALL* ModuleHook)(void);
typedef void(KAVEL_CALL* GaugeCallback)(struct GaugeHeader* gauge, int32_t serviceId, uint32_t value);
typedef double(KAVEL_CALL* ElementUpdateCallback)(struct ElementHeader* element);
typedef void(KAVEL_CALL* ElementListRoutine)(void);
typedef void(KAVEL_CALL* ElementListValueRoutine)(uint32_t value);
typedef int32_t(KAVEL_CALL* MouseHandler)(const MousePosition* position, uint32_t clickFlags);

// The part every element starts with.
typedef struct ElementHeader {
  uint32_t kind; /* KAVEL_ELEMENT_STATIC_IMAGE or KAVEL_ELEMENT_ICON */
  uint32_t resourceId;
  int32_t x;
  int32_t y;
  struct GaugeHeader* gauge;
  struct ElementHeader* const* children; /* null-terminated, or null */
  uint32_t drawFlags;
} ElementHeader;

typedef struct StaticImageElement {
  ElementHeader header;
} StaticImageElement;

typedef struct IconElement {
  ElementHeader header;
  const void* valueSource; /* empty: the update callback supplies the value */
  uint32_t mode;
  uint32_t imageCount; /* images are the resources resourceId .. resourceId + imageCount - 1 */
  ElementUpdateCallback update;
} IconElement;

// One record of a mouse-area list; boxes are in gauge-local pixels, left/top inclusive,
// right/bottom exclusive. A parent box of all zeros is the whole gauge.
typedef struct MouseArea {
  uint32_t kind;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t cursor;
  uint32_t helpId;
  uint32_t clickFlags;
  uint32_t eventId;
  MouseHandler handler;
  uintptr_t data;
} MouseArea;

typedef struct GaugeHeader {
  uint32_t headerVersion;
  const char* name;
  struct ElementHeader* const* elementList; /* the host reads the first entry, the root element */
  ElementListRoutine query;
  ElementListValueRoutine install;
  ElementListRoutine initialize;
  ElementListRoutine update;
  ElementListValueRoutine generate;
  ElementListRoutine draw;
  ElementListRoutine kill;
  uint32_t reserved;
  uint32_t sizeMillimetres;
  const MouseArea* mouseAreas; /* null for gauges without mouse areas */
  GaugeCallback callback;      /* null for gauges without one */
} GaugeHeader;

typedef struct GaugeModule {
  uint32_t moduleId;
  ModuleHook moduleStart;
  ModuleHook moduleEnd;
  uint32_t zero1;
  uint32_t zero2;
  uint32_t linkVersion;
  GaugeHeader* const* gauges; /* null-terminated */
} GaugeModule;

// The panel services the host puts into ImportTable entry 0xF.
typedef struct HostPanelServices {
  void(KAVEL_CALL* lookupTokenVariable)(TokenVariable* record);
  int32_t(KAVEL_CALL* triggerKeyEvent)(uint32_t eventId, uint32_t value);
  int32_t(KAVEL_CALL* checkNamedVariable)(const char* name);
  int32_t(KAVEL_CALL* registerNamedVariable)(const char* name);
  double(KAVEL_CALL* getNamedVariableValue)(int32_t id);
  void(KAVEL_CALL* setNamedVariableValue)(int32_t id, double value);
  uint32_t(KAVEL_CALL* isPanelWindowVisible)(uint32_t windowId);
  void(KAVEL_CALL* closePanelWindow)(uint32_t windowId);
  void(KAVEL_CALL* elementListQuery)(ElementHeader* root);
  void(KAVEL_CALL* elementListInitialize)(ElementHeader* root);
  void(KAVEL_CALL* elementListUpdate)(ElementHeader* root);
  void(KAVEL_CALL* elementListDraw)(ElementHeader* root);
  void(KAVEL_CALL* elementListKill)(ElementHeader* root);
  void(KAVEL_CALL* elementListInstall)(ElementHeader* root, uint32_t value);
  void(KAVEL_CALL* elementListGenerate)(ElementHeader* root, uint32_t value);
} HostPanelServices;

typedef struct ImportEntry {
  uint32_t id;
  void* table;
} ImportEntry;

typedef struct ImportTableRecord {
  ImportEntry entries[2]; /* (0xF, panel services), then the closing (0, none) */
} ImportTableRecord;

#ifdef __cplusplus
}
#endif

#endif
