// "Pan": on every call, the key-event burst that "MyPan" asks for, panel window 125 as a trigger that
// is closed again as soon as it shows, and, while "EL_sel" stands at 2, two values written to the
// IPC data module.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "ipc/ipc_client.h"
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/panel.h"
#include "systems/peer_block.h"

namespace kavel {
namespace systems {
namespace {

// "MyPan": 1 is its resting value, which it goes back to after a request; 1 and any value that is
// no request are left alone.
constexpr std::int32_t kPanSettle = 0;  // no burst, only the return to rest
constexpr std::int32_t kPanFirstBurst = 2;
constexpr std::int32_t kPanSecondBurst = 3;
constexpr double kPanRestValue = 1.0;

struct Repeat {
  std::uint32_t keyEvent;
  int count;
};
// Both bursts lead with the same event.
constexpr std::uint32_t kBurstLead = 66526;
constexpr std::uint32_t kFirstBurstEnd = 66528;
constexpr std::uint32_t kSecondBurstMiddle = 66529;
constexpr std::uint32_t kSecondBurstEnd = 66525;
constexpr Repeat kFirstBurst[] = {{kBurstLead, 110}, {kFirstBurstEnd, 10}};
constexpr Repeat kSecondBurst[] = {{kBurstLead, 60}, {kSecondBurstMiddle, 50}, {kSecondBurstEnd, 10}};

constexpr std::uint32_t kTriggerWindow = 125;
constexpr std::uint32_t kTriggerKeyEvent = 66137;
constexpr std::uint32_t kTriggerValue = 1;

constexpr std::int32_t kWritesSelected = 2;  // "EL_sel"
constexpr std::uint32_t kFirstPeerOffset = 0x282C;
constexpr double kFirstPeerValue = 0.0;
constexpr std::uint32_t kSecondPeerOffset = 0x2834;
constexpr double kSecondPeerValue = 27.0;

template <std::size_t N>
void sendBurst(const Repeat (&burst)[N]) {
  for (const Repeat& repeat : burst)
    for (int i = 0; i < repeat.count; ++i) sendKeyEvent(repeat.keyEvent);
}

void servePanRequest(std::int32_t pan) {
  if (pan == kPanFirstBurst) sendBurst(kFirstBurst);
  if (pan == kPanSecondBurst) sendBurst(kSecondBurst);
  if (pan == kPanSettle || pan == kPanFirstBurst || pan == kPanSecondBurst) writeVariable(var::kMyPan, kPanRestValue);
}

void closeTriggerWindow() {
  if (!isPanelWindowShown(kTriggerWindow)) return;
  closePanelWindow(kTriggerWindow);
  sendKeyEvent(kTriggerKeyEvent, kTriggerValue);
}

// One connection, one exchange per value; the results of the writes are not examined. Without the
// peer nothing is written, and the next call tries again.
void writePeerValues() {
  std::uint8_t block[kPeerBlockSize];
  ipc::IpcClient& client = ipc::ipcClient();
  ipc::IpcResult result = ipc::kIpcOk;
  if (!client.open(ipc::kAnySimulatorVersion, result, block, kPeerBlockSize)) return;
  // Little-endian IEEE doubles, as the peer keeps them: the bytes of the double on our builds.
  static_assert(std::endian::native == std::endian::little);
  client.queueWrite(kFirstPeerOffset, sizeof kFirstPeerValue, &kFirstPeerValue, result);
  client.process(result);
  client.queueWrite(kSecondPeerOffset, sizeof kSecondPeerValue, &kSecondPeerValue, result);
  client.process(result);
  client.close();
}

void tick() {
  const std::int32_t pan = readVariableInt(var::kMyPan);
  const std::int32_t elSel = readVariableInt(var::kELSel);
  servePanRequest(pan);
  closeTriggerWindow();
  if (elSel == kWritesSelected) writePeerValues();
}

}  // namespace
}  // namespace systems

void panGaugeTick() { systems::tick(); }

}  // namespace kavel
