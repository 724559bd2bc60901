/*
 * Carries batches of reads and writes to the IPC peer through a block that the caller lends.
 * Queueing appends entries at blockNext and notes each read in a side table; processing ends the
 * block with a terminator, sends it synchronously, then walks the returned entries and copies the
 * read data out. Opening runs one such round itself to exchange versions. The block and the read
 * destinations must therefore stay valid until the round that uses them has been processed.
 */
#include "ipc/ipc_client.h"

#include <cstring>

namespace kavel::ipc {
namespace {

IpcClient client;

// Assembling the word from bytes needs no alignment: after a write of 2 bytes, which takes 14 with
// its header, the next entry starts off a word boundary.
std::uint32_t load32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void store32(std::uint8_t* at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

// Returns false so that a caller can store its code and leave in one statement.
bool fail(IpcResult& result, IpcResult code) {
  result = code;
  return false;
}

// The destination field is 32 bits wide. The 32-bit build puts the address there, as the peer of the
// real simulator expects; a 64-bit build puts the read's place in the client's table (1 up), which it
// maps back itself. 0 is no copy on both.
std::uint32_t destinationField(void* destination, std::uint32_t readIndex) {
  if (destination == nullptr) return 0;
  if constexpr (sizeof(void*) <= sizeof(std::uint32_t)) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(destination));
  } else {
    return readIndex + 1;
  }
}

// Does the entry the peer handed back at this position still say what the client queued there?
bool stillQueuedAs(const QueuedRead& read, std::uint32_t position, const std::uint8_t* entry) {
  return read.position == position && load32(entry + kSizeField) == read.size &&
         load32(entry + kDestinationField) == read.destinationField;
}

// Walks the entries the client sent, up to the terminator it wrote: whatever the peer did to kinds and
// sizes, the walk stays within them, and an entry that would reach past them ends it.
void copyReadData(IpcClient& self, std::uint32_t entriesLength, std::uint32_t readCount) {
  std::uint8_t* const block = self.blockStart;
  std::uint32_t nextRead = 0;
  std::uint32_t position = 0;
  // Position never passes entriesLength, because each step is checked before it is added, so this
  // unsigned subtraction cannot wrap.
  while (entriesLength - position >= kTerminatorSize) {
    std::uint8_t* const entry = block + position;
    const std::uint32_t kind = load32(entry + kKindField);
    if (kind == kEndOfEntries) return;
    std::uint32_t header = 0;
    if (kind == kReadEntry) {
      header = kReadHeaderSize;
    } else if (kind == kWriteEntry) {
      header = kWriteHeaderSize;
    } else {
      // An unknown kind gives no header length to step over, so the walk ends here and marks the
      // block as ended at this entry.
      store32(entry + kKindField, kEndOfEntries);
      return;
    }
    if (entriesLength - position < header) return;
    const std::uint32_t size = load32(entry + kSizeField);
    // Subtracting from the room left, rather than adding to the position, keeps a huge size from
    // wrapping into range.
    if (size > entriesLength - position - header) return;
    if (kind == kReadEntry) {
      while (nextRead < readCount && self.queuedReads[nextRead].position < position) ++nextRead;
      // Both the walk and the table run in ascending position, so nextRead only moves forward. The
      // copy length is the recorded size, which stillQueuedAs has matched to the size just
      // bounded.
      if (nextRead < readCount) {
        const QueuedRead& read = self.queuedReads[nextRead];
        if (read.destination != nullptr && read.size != 0 && stillQueuedAs(read, position, entry))
          std::memcpy(read.destination, entry + kReadHeaderSize, read.size);
      }
    }
    position += header + size;
  }
}

}  // namespace

IpcClient& ipcClient() { return client; }

bool IpcClient::open(std::uint32_t requiredSimulatorVersion, IpcResult& result, void* block, std::uint32_t blockSize) {
  if (blockStart != nullptr) return fail(result, kIpcAlreadyOpen);
  if (block == nullptr || blockSize < kSmallestBlock) return fail(result, kIpcNoBlock);
  peerVersion = 0;
  simulatorVersion = 0;
  peerWindow = platform::findWindowByClass(kPeerWindowClass);
  if (peerWindow == 0) return fail(result, kIpcNoPeerWindow);
  blockLimit = blockSize < kLongestBlock ? blockSize : kLongestBlock;
  // A non-null blockStart marks the connection as open, and the queue calls below refuse to work
  // without it.
  blockStart = blockNext = static_cast<std::uint8_t*>(block);
  queuedReadCount = 0;

  const std::uint16_t version = kClientVersion;
  // The exchange takes 20 + 20 + 14 bytes and a 4-byte terminator, so a block under 58 bytes ends
  // here with kIpcBlockFull. Closing leaves the failing call's code in result.
  if (!queueRead(kPeerVersionOffset, sizeof peerVersion, &peerVersion, result) ||
      !queueRead(kSimulatorVersionOffset, sizeof simulatorVersion, &simulatorVersion, result) ||
      !queueWrite(kClientVersionOffset, sizeof version, &version, result) || !process(result)) {
    close();
    return false;
  }
  if (peerVersion < kOldestPeerVersion || (simulatorVersion & kSimulatorSignatureMask) != kSimulatorSignature) {
    close();
    return fail(result, kIpcPeerRefused);
  }
  // The signature has to be tested before this strips it: 0xFADE0007 passes the test and becomes
  // 7, the form the required version is compared in.
  simulatorVersion &= ~kSimulatorSignatureMask;
  if (requiredSimulatorVersion != kAnySimulatorVersion && requiredSimulatorVersion != simulatorVersion) {
    close();
    return fail(result, kIpcWrongSimulator);
  }
  result = kIpcOk;
  return true;
}

// Leaves the version fields readable; the next open resets them and the queue.
void IpcClient::close() {
  peerWindow = 0;
  blockStart = nullptr;
}

// The room checks count in 64 bits: a size near 2^32 must not wrap round into a fit.
bool IpcClient::queueRead(std::uint32_t peerOffset, std::uint32_t size, void* destination, IpcResult& result) {
  if (blockStart == nullptr) return fail(result, kIpcNotOpen);
  const std::uint64_t used = static_cast<std::uint64_t>(blockNext - blockStart);
  // In 32 bits a size of 0xFFFFFFF0 plus 20 would wrap to 4 and seem to fit. The terminator's room
  // is reserved on every append, so process can write it without a check.
  if (used + size + kReadHeaderSize + kTerminatorSize > blockLimit || queuedReadCount == kMostQueuedReads)
    return fail(result, kIpcBlockFull);
  const std::uint32_t field = destinationField(destination, queuedReadCount);
  store32(blockNext + kKindField, kReadEntry);
  store32(blockNext + kPeerOffsetField, peerOffset);
  store32(blockNext + kSizeField, size);
  store32(blockNext + kDestinationField, field);
  // Zeroed room means that bytes the peer leaves untouched arrive as zeros, not as remains of an
  // earlier round.
  std::memset(blockNext + kReadHeaderSize, 0, size);
  queuedReads[queuedReadCount++] = QueuedRead{static_cast<std::uint32_t>(used), size, field, destination};
  blockNext += kReadHeaderSize + size;
  result = kIpcOk;
  return true;
}

bool IpcClient::queueWrite(std::uint32_t peerOffset, std::uint32_t size, const void* source, IpcResult& result) {
  if (blockStart == nullptr) return fail(result, kIpcNotOpen);
  const std::uint64_t used = static_cast<std::uint64_t>(blockNext - blockStart);
  if (used + size + kWriteHeaderSize + kTerminatorSize > blockLimit) return fail(result, kIpcBlockFull);
  store32(blockNext + kKindField, kWriteEntry);
  store32(blockNext + kPeerOffsetField, peerOffset);
  store32(blockNext + kSizeField, size);
  // With a size of 0 the source is not touched, so it may be null.
  if (size != 0) std::memcpy(blockNext + kWriteHeaderSize, source, size);
  blockNext += kWriteHeaderSize + size;
  result = kIpcOk;
  return true;
}

bool IpcClient::process(IpcResult& result) {
  if (blockStart == nullptr) return fail(result, kIpcNotOpen);
  if (blockNext == blockStart) return fail(result, kIpcNothingQueued);
  store32(blockNext, kEndOfEntries);
  const auto entriesLength = static_cast<std::uint32_t>(blockNext - blockStart);
  const std::intptr_t answer = platform::sendWindowMessage(peerWindow, kRequestMessage, entriesLength,
                                                           reinterpret_cast<std::intptr_t>(blockStart));
  // The count is saved for the copy before the queue is emptied; emptying it ahead of the answer
  // check lets a failed round start afresh too.
  const std::uint32_t readCount = queuedReadCount;
  blockNext = blockStart;
  queuedReadCount = 0;
  if (answer != kAnswerHandled) return fail(result, kIpcNoAnswer);
  copyReadData(*this, entriesLength, readCount);
  result = kIpcOk;
  return true;
}

}  // namespace kavel::ipc
