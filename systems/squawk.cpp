// "Squawk", the transponder bridge: when the mode selector crosses between its low positions (below 2)
// and its high ones, the new mode byte, and an ident if one was asked for, go to the IPC data module.
// Between crossings it does nothing.
#include <cstdint>
#include <cstring>

#include "ipc/ipc_client.h"
#include "module/catalogue.h"
#include "module/gauge_abi.h"
#include "module/gauge_logic.h"
#include "module/panel.h"
#include "systems/peer_block.h"
#include "systems/squawk_state.h"

namespace kavel {
namespace systems {
namespace {

constexpr std::int32_t kHighModes = 2;  // "CO70_mode" from here up
constexpr std::int32_t kSwitchOff = 0;  // "CO70_sw"
constexpr std::int32_t kIdentAsked = 1;  // "CO70_ident"
constexpr double kIdentServed = 0.0;
constexpr std::int32_t kPowerWordStops = 1;

constexpr std::uint32_t kPeerReadyOffset = 0x7B80;  // nonzero while the peer takes the bytes
constexpr std::uint32_t kPeerReadySize = 1;         // read into the first byte of a 32-bit word
constexpr std::uint32_t kModeByteOffset = 0x7B91;
constexpr std::uint32_t kIdentByteOffset = 0x7B93;
constexpr std::uint8_t kModeFellBelow = 1;  // the mode byte after a crossing down, 0 after one up
constexpr std::uint8_t kModeRose = 0;
constexpr std::uint8_t kIdentByte = 1;

SquawkState state;
TokenVariable mainPower{token::kMainPower, 0, 0.0};

// The bridge tests the first 32-bit word of the token's value field as a signed integer. Our host
// keeps every token value as a double, so that word is the low half of the double: 0 for 1.0 and 0.0,
// and the test stops an exchange only for a value whose low half is exactly 1.
std::int32_t mainPowerWord() {
  std::int32_t word = 0;
  std::memcpy(&word, &mainPower.value, sizeof word);
  return word;
}

void transponderExchange() {
  std::uint8_t block[kPeerBlockSize];
  ipc::IpcClient& client = ipc::ipcClient();
  ipc::IpcResult result = ipc::kIpcOk;
  if (!client.open(ipc::kAnySimulatorVersion, result, block, kPeerBlockSize)) return;
  refreshToken(mainPower);

  // Unexamined: a read that fails leaves the flag at 0.
  std::uint32_t peerFlag = 0;
  client.queueRead(kPeerReadyOffset, kPeerReadySize, &peerFlag, result);
  client.process(result);

  const std::int32_t transponderSwitch = readVariableInt(var::kCO70Sw);
  if (peerFlag != 0 && transponderSwitch != kSwitchOff && mainPowerWord() != kPowerWordStops) {
    const std::uint8_t modeByte = state.modeLatch == 0 ? kModeFellBelow : kModeRose;
    client.queueWrite(kModeByteOffset, sizeof modeByte, &modeByte, result);
    client.process(result);
    const std::int32_t ident = readVariableInt(var::kCO70Ident);
    writeVariable(var::kCO70Ident, kIdentServed);
    if (ident == kIdentAsked) {
      client.queueWrite(kIdentByteOffset, sizeof kIdentByte, &kIdentByte, result);
      client.process(result);
    }
  }
  client.close();
}

// The latch follows the mode whether or not the exchange reaches the peer: a crossing is never
// repeated.
void tick() {
  const std::int32_t mode = readVariableInt(var::kCO70Mode);
  if (mode >= kHighModes && state.modeLatch == 0) {
    state.modeLatch = 1;
    transponderExchange();
  }
  if (mode < kHighModes && state.modeLatch == 1) {
    state.modeLatch = 0;
    transponderExchange();
  }
}

}  // namespace

SquawkState& squawkState() { return state; }

}  // namespace systems

void squawkGaugeTick() { systems::tick(); }

}  // namespace kavel
