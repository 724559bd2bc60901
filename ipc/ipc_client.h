// The client of the simulator's IPC data module. Each use is one short connection on a block of the
// caller's memory: open, then rounds of queued reads and writes that one synchronous window message
// carries to the peer, then close. No heap memory: the block is the caller's, and the client's own
// record of the reads it queued is a fixed table.
#ifndef KAVEL_IPC_IPC_CLIENT_H
#define KAVEL_IPC_IPC_CLIENT_H

#include <cstddef>
#include <cstdint>

#include "ipc/ipc_block.h"
#include "platform/platform.h"

namespace kavel::ipc {

// What each operation but close stores through the caller's result word. The numbering keeps the
// gaps that the codes nobody produces leave.
enum IpcResult : std::uint32_t {
  kIpcOk = 0,
  kIpcAlreadyOpen = 1,
  kIpcNoPeerWindow = 2,
  kIpcNoBlock = 6,           // no block, or one smaller than kSmallestBlock
  kIpcPeerRefused = 7,       // the peer's version or the simulator's signature failed the check
  kIpcWrongSimulator = 8,    // not the simulator version the caller required
  kIpcNotOpen = 9,
  kIpcNothingQueued = 10,
  kIpcNoAnswer = 13,         // the peer did not answer the message with 1
  kIpcBlockFull = 15,
};

inline constexpr std::uint32_t kSmallestBlock = 32;
inline constexpr std::uint32_t kAnySimulatorVersion = 0;

// A read the client queued: where its entry starts in the block, its size, what it wrote into the
// destination field, and the destination itself. The copy after an exchange follows this record, not
// the block, so the peer can change what is copied only within the entry's room.
struct QueuedRead {
  std::uint32_t position = 0;
  std::uint32_t size = 0;
  std::uint32_t destinationField = 0;
  void* destination = nullptr;
};

// The most reads one block can hold: each takes at least a header, and the terminator follows them.
inline constexpr std::size_t kMostQueuedReads = (kLongestBlock - kTerminatorSize) / kReadHeaderSize;

struct IpcClient {
  platform::WindowHandle peerWindow = 0;
  std::uint8_t* blockStart = nullptr;  // set exactly while a connection is open
  std::uint8_t* blockNext = nullptr;
  std::uint32_t blockLimit = 0;
  std::uint32_t peerVersion = 0;
  std::uint32_t simulatorVersion = 0;  // after a successful open, its low half only
  QueuedRead queuedReads[kMostQueuedReads];
  std::uint32_t queuedReadCount = 0;

  // Opens a connection on the caller's block, exchanging versions with the peer. A required
  // simulator version of 0 accepts any.
  bool open(std::uint32_t requiredSimulatorVersion, IpcResult& result, void* block, std::uint32_t blockSize);
  // Forgets the peer's window and the block; harmless when nothing is open.
  void close();
  // Appends a read of `size` bytes at the peer offset; after a successful process they are at
  // `destination` (null: no copy).
  bool queueRead(std::uint32_t peerOffset, std::uint32_t size, void* destination, IpcResult& result);
  // Appends a write of a copy of `size` bytes from `source`, which may be reused at once.
  bool queueWrite(std::uint32_t peerOffset, std::uint32_t size, const void* source, IpcResult& result);
  // Sends the queued entries in one message, copies the read data to the destinations and empties the
  // queue, whether or not the exchange succeeded.
  bool process(IpcResult& result);
};

// The module's one client; the gauges that speak to the peer share it, one connection at a time.
IpcClient& ipcClient();

}  // namespace kavel::ipc

#endif
