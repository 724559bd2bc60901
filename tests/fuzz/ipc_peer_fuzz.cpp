// kavelsim's IPC data module on any request blocks a client may hand it: each block lives in an
// allocation of exactly its length, so AddressSanitizer sees any byte read or written past it or
// outside the peer's memory; a refused block is left as it was.
//
// Input: blocks one after another, each a 16-bit little-endian length and that many bytes, sent in
// turn to one peer (so that what one block writes, a later one reads). Inputs run longer than the
// longest block a client sends, so that the refusal of such a block is reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sim/ipc/ipc_peer.h"
#include "sim/trace/trace.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kLengthBytes = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kavelsim::Trace trace;
  kavelsim::IpcPeer peer(trace);
  std::size_t at = 0;
  while (size - at >= kLengthBytes) {
    std::size_t length = static_cast<std::size_t>(data[at]) | static_cast<std::size_t>(data[at + 1]) << 8;
    at += kLengthBytes;
    if (length > size - at) length = size - at;
    const auto block = std::make_unique<std::uint8_t[]>(length);
    if (length > 0) std::memcpy(block.get(), data + at, length);
    const std::intptr_t answer = peer.message(kavelsim::IpcPeer::kRequestMessage, length,
                                              reinterpret_cast<std::intptr_t>(block.get()));
    kavel::fuzz::require(answer == kavelsim::IpcPeer::kHandled || answer == kavelsim::IpcPeer::kRefused,
                         "the peer answers handled or refused");
    kavel::fuzz::require(length <= kavelsim::IpcPeer::kLongestBlock || answer == kavelsim::IpcPeer::kRefused,
                         "a block longer than any client sends is refused");
    if (answer == kavelsim::IpcPeer::kRefused)
      kavel::fuzz::require(length == 0 || std::memcmp(block.get(), data + at, length) == 0,
                           "a refused block is left as it was");
    at += length;
  }
  return 0;
}
