// An in-process IPC data module for the client's tests: a window of class "UIPCMAIN" on the portable
// platform over a 64 KiB memory, carrying out well-formed blocks as the real peer does. A test can
// change its version words, its answer, and what it does to the block before it answers.
#ifndef KAVEL_TESTS_IPC_FAKE_PEER_H
#define KAVEL_TESTS_IPC_FAKE_PEER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "ipc/ipc_block.h"
#include "platform/portable/host.h"

namespace kavel::test {

inline std::uint32_t peekWord(const std::uint8_t* at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | at[i];
  return word;
}

inline void pokeWord(std::uint8_t* at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

class FakePeer {
 public:
  static constexpr std::uint32_t kMemorySize = 0x10000;

  FakePeer() {
    setWord(ipc::kPeerVersionOffset, ipc::kOldestPeerVersion);
    setWord(ipc::kSimulatorVersionOffset, ipc::kSimulatorSignature | 13u);
    window_ = portable::registerWindow(ipc::kPeerWindowClass, &FakePeer::procedure, this);
  }
  ~FakePeer() { vanish(); }
  FakePeer(const FakePeer&) = delete;
  FakePeer& operator=(const FakePeer&) = delete;

  // The window goes away; the client still holds its handle.
  void vanish() {
    if (window_ != 0) portable::unregisterWindow(window_);
    window_ = 0;
  }

  void setWord(std::uint32_t offset, std::uint32_t word) { pokeWord(memory.data() + offset, word); }

  std::array<std::uint8_t, kMemorySize> memory{};
  std::uint16_t clientVersion = 0;
  std::intptr_t answer = ipc::kAnswerHandled;
  // Runs on the block after the entries are carried out, before the answer: a peer that damages it.
  std::function<void(std::uint8_t* block, std::size_t length)> afterwards;
  // What each message carried: its wParam, and the block's bytes up to and with the terminator.
  std::vector<std::size_t> lengths;
  std::vector<std::vector<std::uint8_t>> blocks;

 private:
  static std::intptr_t procedure(void* context, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    auto* self = static_cast<FakePeer*>(context);
    if (message != ipc::kRequestMessage) return 0;
    auto* block = reinterpret_cast<std::uint8_t*>(lParam);
    self->lengths.push_back(wParam);
    self->blocks.emplace_back(block, block + wParam + ipc::kTerminatorSize);
    self->carryOut(block, wParam);
    if (self->afterwards) self->afterwards(block, wParam);
    return self->answer;
  }

  // The client's blocks are well formed; this peer trusts them as far as its own memory's bounds.
  void carryOut(std::uint8_t* block, std::size_t length) {
    for (std::size_t at = 0; length - at >= ipc::kWriteHeaderSize;) {
      std::uint8_t* entry = block + at;
      const std::uint32_t kind = peekWord(entry + ipc::kKindField);
      const std::size_t header = kind == ipc::kReadEntry ? ipc::kReadHeaderSize : ipc::kWriteHeaderSize;
      if ((kind != ipc::kReadEntry && kind != ipc::kWriteEntry) || length - at < header) return;
      const std::uint32_t offset = peekWord(entry + ipc::kPeerOffsetField);
      const std::uint32_t size = peekWord(entry + ipc::kSizeField);
      if (size > length - at - header || offset > kMemorySize || size > kMemorySize - offset) return;
      if (kind == ipc::kReadEntry) {
        if (size != 0) std::memcpy(entry + header, memory.data() + offset, size);
      } else if (offset == ipc::kClientVersionOffset && size == sizeof clientVersion) {
        std::memcpy(&clientVersion, entry + header, size);  // kept apart: it lies inside the signature word
      } else if (size != 0) {
        std::memcpy(memory.data() + offset, entry + header, size);
      }
      at += header + size;
    }
  }

  platform::WindowHandle window_ = 0;
};

}  // namespace kavel::test

#endif
