// A small gauge module for kavelsim's own tests: every kind of effect a gauge module can have, each
// on request of the scenario through named variables.
//
// Gauges, in table order:
//   "Probe"  gauge callback: on every call reads "probe do"; when it is nonzero, carries out that
//            request with the parameters "probe a", "probe b", "probe c" and writes "probe do" = 0.
//            While "probe counting" is nonzero it also writes "probe ticks" (its call count) and
//            "probe service" (the service id of the call).
//   "Icons"  no callback; icons in the order 1..4 (icon 3 has no update callback), nested one level
//            below a static child: 1 and 4 return "probe icon", 2 returns "probe icon2".
//   "Mouse"  mouse areas: a whole-gauge parent with children (0,0)-(10,10), (5,5)-(20,20) and
//            (20,0)-(30,10) (no handler), then a parent (100,100)-(200,200) holding the child
//            (0,0)-(300,300).
//   "Plain"  no routines, no elements, no callback.
// The start hook registers "probe started" = 1 and sends key 70000 value 1; the end hook sends
// key 70001 value 2 and the command "play gauges\probe\end.wav".
#include <cstdint>
#include <cstring>

#include "ipc/ipc_block.h"
#include "module/gauge_abi.h"
#include "platform/platform.h"

namespace {

namespace platform = kavel::platform;

// --- Requests of "probe do" ---
enum Request : std::int32_t {
  kKey = 1,            // key a value b, c times (at least once)
  kWrite = 2,          // "probe out" = a, c times (at least once)
  kWave = 3,           // wave "gauges\probe\beep.wav" flags a
  kCommand = 4,        // command "play gauges\probe\beep.wav"
  kBox = 5,            // message box "probe box"
  kPause = 6,          // pause a milliseconds
  kCloseWindow = 7,    // close window a if shown; "probe window" = 1 when it was
  kIpc = 8,            // open, write the double a at 0x282C, read 1 byte at 0x7B80 into "probe ipc byte"
  kBadBlock = 9,       // a malformed block of variant a; the peer's answer into "probe ipc answer"
  kNobody = 10,        // write 5 to "probe nobody" (never created), read it back into "probe out"
  kClock = 11,         // the clock into "probe year" .. "probe ms"
  kRegister = 12,      // register "probe registered", set it to a
  kToken = 13,         // token a into "probe out"; the record's first word into "probe low word"
};

constexpr std::uint32_t kStartKey = 70000;
constexpr std::uint32_t kEndKey = 70001;
constexpr char kBeep[] = "gauges\\probe\\beep.wav";
constexpr char kPlayBeep[] = "play gauges\\probe\\beep.wav";
constexpr char kPlayEnd[] = "play gauges\\probe\\end.wav";

const HostPanelServices* services();

double read(const char* name) {
  const HostPanelServices* host = services();
  return host != nullptr ? host->getNamedVariableValue(host->checkNamedVariable(name)) : 0.0;
}
void write(const char* name, double value) {
  const HostPanelServices* host = services();
  if (host != nullptr) host->setNamedVariableValue(host->checkNamedVariable(name), value);
}
std::int32_t whole(double value) {
  if (!(value == value) || value > 2147483647.0 || value < -2147483648.0) return 0;
  return static_cast<std::int32_t>(value);
}
std::int32_t readWhole(const char* name) { return whole(read(name)); }

// --- A minimal IPC client, on the module's block layout ---
namespace ipc = kavel::ipc;
constexpr std::uint32_t kIpcMessage = ipc::kRequestMessage;
constexpr std::size_t kBlockSize = 1024;

void put32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
std::uint32_t get32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

struct Block {
  unsigned char bytes[kBlockSize] = {};
  std::size_t used = 0;

  std::size_t read(std::uint32_t offset, std::uint32_t size) {
    put32(bytes + used + ipc::kKindField, ipc::kReadEntry);
    put32(bytes + used + ipc::kPeerOffsetField, offset);
    put32(bytes + used + ipc::kSizeField, size);
    put32(bytes + used + ipc::kDestinationField, 0);
    const std::size_t room = used + ipc::kReadHeaderSize;
    used = room + size;
    return room;
  }
  void write(std::uint32_t offset, const void* data, std::uint32_t size) {
    put32(bytes + used + ipc::kKindField, ipc::kWriteEntry);
    put32(bytes + used + ipc::kPeerOffsetField, offset);
    put32(bytes + used + ipc::kSizeField, size);
    std::memcpy(bytes + used + ipc::kWriteHeaderSize, data, size);
    used += ipc::kWriteHeaderSize + size;
  }
  std::intptr_t send(platform::WindowHandle window, std::size_t length) {
    put32(bytes + used, ipc::kEndOfEntries);
    const std::intptr_t answer =
        platform::sendWindowMessage(window, kIpcMessage, length, reinterpret_cast<std::intptr_t>(bytes));
    used = 0;
    return answer;
  }
  std::intptr_t send(platform::WindowHandle window) { return send(window, used); }
};

// 0 success, 2 no peer, 7 bad version, 13 the peer refused.
std::int32_t ipcExchange(double value, double& byteRead) {
  const platform::WindowHandle window = platform::findWindowByClass(ipc::kPeerWindowClass);
  if (window == 0) return 2;
  Block block;
  const std::size_t version = block.read(ipc::kPeerVersionOffset, 4);
  const std::size_t signature = block.read(ipc::kSimulatorVersionOffset, 4);
  const std::uint16_t client = ipc::kClientVersion;
  block.write(ipc::kClientVersionOffset, &client, 2);
  if (block.send(window) != 1) return 13;
  if (get32(block.bytes + version) < ipc::kOldestPeerVersion ||
      (get32(block.bytes + signature) & ipc::kSimulatorSignatureMask) != ipc::kSimulatorSignature)
    return 7;
  block.write(0x282C, &value, 8);
  const std::size_t room = block.read(0x7B80, 1);
  if (block.send(window) != 1) return 13;
  byteRead = block.bytes[room];
  return 0;
}

std::intptr_t sendBadBlock(std::int32_t variant) {
  const platform::WindowHandle window = platform::findWindowByClass(ipc::kPeerWindowClass);
  if (window == 0) return -1;
  Block block;
  switch (variant) {
    case 0:  // beyond the 64 KiB memory
      block.read(0xFFFF, 8);
      return block.send(window);
    case 1: {  // a write whose data runs past the length sent
      const unsigned char data[8] = {};
      block.write(0x100, data, 8);
      return block.send(window, 16);
    }
    case 2:  // an unknown kind
      put32(block.bytes, 7);
      put32(block.bytes + 4, 0x100);
      put32(block.bytes + 8, 1);
      block.used = 13;
      return block.send(window);
    case 3:  // a good read, then two stray bytes
      block.read(0x100, 1);
      block.used += 2;
      return block.send(window);
    default:  // no block at all
      return platform::sendWindowMessage(window, kIpcMessage, 16, 0);
  }
}

void serve(std::int32_t request) {
  const double a = read("probe a");
  const double b = read("probe b");
  const std::int32_t times = readWhole("probe c") > 0 ? readWhole("probe c") : 1;
  const HostPanelServices* host = services();
  switch (request) {
    case kKey:
      for (std::int32_t i = 0; i < times; ++i)
        host->triggerKeyEvent(static_cast<std::uint32_t>(whole(a)), static_cast<std::uint32_t>(whole(b)));
      break;
    case kWrite:
      for (std::int32_t i = 0; i < times; ++i) write("probe out", a);
      break;
    case kWave: platform::playWave(kBeep, static_cast<std::uint32_t>(whole(a))); break;
    case kCommand: platform::sendCommandString(kPlayBeep); break;
    case kBox: platform::messageBox("probe box"); break;
    case kPause: platform::pause(static_cast<std::uint32_t>(whole(a))); break;
    case kCloseWindow: {
      const auto window = static_cast<std::uint32_t>(whole(a));
      const bool shown = host->isPanelWindowVisible(window) != 0;
      if (shown) host->closePanelWindow(window);
      write("probe window", shown ? 1.0 : 0.0);
      break;
    }
    case kIpc: {
      double byteRead = -1.0;
      write("probe ipc result", ipcExchange(a, byteRead));
      write("probe ipc byte", byteRead);
      break;
    }
    case kBadBlock: write("probe ipc answer", static_cast<double>(sendBadBlock(whole(a)))); break;
    case kNobody:
      write("probe nobody", 5.0);
      write("probe out", read("probe nobody"));
      break;
    case kClock: {
      const platform::UtcTime now = platform::utcNow();
      write("probe year", now.year);
      write("probe month", now.month);
      write("probe day", now.day);
      write("probe weekday", now.dayOfWeek);
      write("probe hour", now.hour);
      write("probe minute", now.minute);
      write("probe second", now.second);
      write("probe ms", now.milliseconds);
      break;
    }
    case kRegister: host->setNamedVariableValue(host->registerNamedVariable("probe registered"), a); break;
    case kToken: {
      TokenVariable record{static_cast<std::uint32_t>(whole(a)), 0, -1.0};
      host->lookupTokenVariable(&record);
      std::uint32_t lowWord = 0;
      std::memcpy(&lowWord, &record.value, sizeof lowWord);
      write("probe out", record.value);
      write("probe low word", lowWord);
      break;
    }
    default: break;
  }
}

std::int32_t probeCalls = 0;

void KAVEL_CALL probeCallback(GaugeHeader*, std::int32_t serviceId, std::uint32_t) {
  ++probeCalls;
  if (readWhole("probe counting") != 0) {
    write("probe ticks", probeCalls);
    write("probe service", serviceId);
  }
  const std::int32_t request = readWhole("probe do");
  if (request == 0) return;
  serve(request);
  write("probe do", 0.0);
}

// --- Element lists ---
extern GaugeHeader probeGauges[4];
enum { kProbe, kIcons, kMouse, kPlain };

double KAVEL_CALL iconValue(ElementHeader*) { return read("probe icon"); }
double KAVEL_CALL icon2Value(ElementHeader*) { return read("probe icon2"); }

StaticImageElement probeRoot{{KAVEL_ELEMENT_STATIC_IMAGE, 1, 0, 0, &probeGauges[kProbe], nullptr, 0}};
ElementHeader* const probeList[] = {&probeRoot.header};

IconElement iconOne{{KAVEL_ELEMENT_ICON, 10, 1, 2, &probeGauges[kIcons], nullptr, 2}, nullptr, 3, 3, iconValue};
IconElement iconTwo{{KAVEL_ELEMENT_ICON, 20, 3, 4, &probeGauges[kIcons], nullptr, 2}, nullptr, 3, 5, icon2Value};
IconElement iconThree{{KAVEL_ELEMENT_ICON, 30, 5, 6, &probeGauges[kIcons], nullptr, 2}, nullptr, 3, 2, nullptr};
IconElement iconFour{{KAVEL_ELEMENT_ICON, 40, 7, 8, &probeGauges[kIcons], nullptr, 2}, nullptr, 3, 1, iconValue};
ElementHeader* const nestedChildren[] = {&iconTwo.header, nullptr};
StaticImageElement nested{{KAVEL_ELEMENT_STATIC_IMAGE, 2, 0, 0, &probeGauges[kIcons], nestedChildren, 0}};
ElementHeader* const iconChildren[] = {&iconOne.header, &nested.header, &iconThree.header, &iconFour.header, nullptr};
StaticImageElement iconsRoot{{KAVEL_ELEMENT_STATIC_IMAGE, 1, 0, 0, &probeGauges[kIcons], iconChildren, 0}};
ElementHeader* const iconsList[] = {&iconsRoot.header};

StaticImageElement mouseRoot{{KAVEL_ELEMENT_STATIC_IMAGE, 1, 0, 0, &probeGauges[kMouse], nullptr, 0}};
ElementHeader* const mouseList[] = {&mouseRoot.header};

template <int G>
ElementHeader* rootOf() {
  return G == kProbe ? &probeRoot.header : G == kIcons ? &iconsRoot.header : &mouseRoot.header;
}
template <int G>
void KAVEL_CALL query() {
  if (services() != nullptr) services()->elementListQuery(rootOf<G>());
}
template <int G>
void KAVEL_CALL install(std::uint32_t value) {
  if (services() != nullptr) services()->elementListInstall(rootOf<G>(), value);
}
template <int G>
void KAVEL_CALL initialize() {
  if (services() != nullptr) services()->elementListInitialize(rootOf<G>());
}
template <int G>
void KAVEL_CALL update() {
  if (services() != nullptr) services()->elementListUpdate(rootOf<G>());
}
template <int G>
void KAVEL_CALL generate(std::uint32_t value) {
  if (services() != nullptr) services()->elementListGenerate(rootOf<G>(), value);
}
template <int G>
void KAVEL_CALL draw() {
  if (services() != nullptr) services()->elementListDraw(rootOf<G>());
}
template <int G>
void KAVEL_CALL kill() {
  if (services() != nullptr) services()->elementListKill(rootOf<G>());
}

// --- Mouse areas ---
std::int32_t KAVEL_CALL clickFirst(const MousePosition* position, std::uint32_t flags) {
  write("probe clicked", 1.0);
  write("probe click x", position->x);
  write("probe click y", position->y);
  write("probe click flags", flags);
  return 1;
}
std::int32_t KAVEL_CALL clickSecond(const MousePosition*, std::uint32_t) {
  write("probe clicked", 2.0);
  return 1;
}
std::int32_t KAVEL_CALL clickInner(const MousePosition*, std::uint32_t) {
  write("probe clicked", 4.0);
  return 1;
}

constexpr MouseArea area(std::uint32_t kind, std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, MouseHandler handler) {
  return MouseArea{kind, left, top, right, bottom, KAVEL_CURSOR_HAND, 0, KAVEL_MOUSE_LEFT_SINGLE, 0, handler, 0};
}

constexpr MouseArea mouseAreas[] = {
    area(KAVEL_MOUSE_PARENT, 0, 0, 0, 0, nullptr),
    area(KAVEL_MOUSE_CHILD, 0, 0, 10, 10, clickFirst),
    area(KAVEL_MOUSE_CHILD, 5, 5, 20, 20, clickSecond),
    area(KAVEL_MOUSE_CHILD, 20, 0, 30, 10, nullptr),
    area(KAVEL_MOUSE_PARENT_END, 0, 0, 0, 0, nullptr),
    area(KAVEL_MOUSE_PARENT, 100, 100, 200, 200, nullptr),
    area(KAVEL_MOUSE_CHILD, 0, 0, 300, 300, clickInner),
    area(KAVEL_MOUSE_PARENT_END, 0, 0, 0, 0, nullptr),
    area(KAVEL_MOUSE_LIST_END, 0, 0, 0, 0, nullptr),
};

template <int G>
constexpr GaugeHeader header(const char* name, ElementHeader* const* list, const MouseArea* areas,
                             GaugeCallback callback) {
  return GaugeHeader{KAVEL_HEADER_VERSION, name,    list,    query<G>, install<G>, initialize<G>, update<G>,
                     generate<G>,          draw<G>, kill<G>, 0,        7,          areas,         callback};
}

GaugeHeader probeGauges[4] = {
    header<kProbe>("Probe", probeList, nullptr, probeCallback),
    header<kIcons>("Icons", iconsList, nullptr, nullptr),
    header<kMouse>("Mouse", mouseList, mouseAreas, nullptr),
    GaugeHeader{KAVEL_HEADER_VERSION, "Plain", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                0, 1, nullptr, nullptr},
};

GaugeHeader* const gaugeTable[] = {&probeGauges[kProbe], &probeGauges[kIcons], &probeGauges[kMouse],
                                   &probeGauges[kPlain], nullptr};

void KAVEL_CALL probeStart() {
  const HostPanelServices* host = services();
  host->setNamedVariableValue(host->registerNamedVariable("probe started"), 1.0);
  host->triggerKeyEvent(kStartKey, 1);
}

void KAVEL_CALL probeEnd() {
  services()->triggerKeyEvent(kEndKey, 2);
  platform::sendCommandString(kPlayEnd);
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) GaugeModule Linkage = {KAVEL_MODULE_ID, probeStart, probeEnd, 0, 0,
                                                              KAVEL_LINK_VERSION, gaugeTable};
__attribute__((visibility("default"))) ImportTableRecord ImportTable = {
    {{KAVEL_PANEL_SERVICES_ID, nullptr}, {0, nullptr}}};
}

namespace {
const HostPanelServices* services() { return static_cast<const HostPanelServices*>(ImportTable.entries[0].table); }
}  // namespace
