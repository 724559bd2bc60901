// The substitute IPC data module: a 64 KiB byte memory at numbered offsets, answering the request
// blocks that message 1151 hands it, laid out as the module's client lays them out (ipc/ipc_block.h).
// The window that receives the message is the host platform's.
#ifndef KAVELSIM_IPC_PEER_H
#define KAVELSIM_IPC_PEER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ipc/ipc_block.h"
#include "sim/scenario/scenario.h"
#include "sim/trace/trace.h"

namespace kavelsim {

class IpcPeer {
 public:
  static constexpr std::uint32_t kRequestMessage = kavel::ipc::kRequestMessage;
  static constexpr std::uint32_t kMemorySize = 0x10000;
  // No client sends more than this in one block (its usable size is capped there).
  static constexpr std::size_t kLongestBlock = kavel::ipc::kLongestBlock;
  static constexpr std::uint32_t kClientVersionOffset = kavel::ipc::kClientVersionOffset;
  static constexpr std::intptr_t kHandled = kavel::ipc::kAnswerHandled;
  static constexpr std::intptr_t kRefused = 0;

  explicit IpcPeer(Trace& trace);

  void preset(const IpcPreset& preset);

  // The window procedure's work: message 1151 with the entries' length and the block's address.
  std::intptr_t message(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

  // Checks every entry of the block first; a block with any malformed entry is refused whole (answer 0,
  // nothing read or written, one `ipc refused` trace line). Otherwise carries out the entries in order,
  // one trace line each, and answers 1.
  std::intptr_t handleBlock(std::uint8_t* block, std::size_t length);

  std::uint8_t byteAt(std::uint32_t offset) const { return memory_[offset]; }
  // The client version of the last open, kept apart from the memory.
  std::uint16_t clientVersion() const;

 private:
  void writeByte(std::uint32_t offset, std::uint8_t value);

  Trace& trace_;
  std::vector<std::uint8_t> memory_;
  std::array<std::uint8_t, 2> clientVersion_{};
};

}  // namespace kavelsim

#endif
