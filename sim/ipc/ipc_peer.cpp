/*
 * Carries out blocks of read and write requests in place: the bytes a read asks for are copied
 * into the caller's own block, behind that entry's header. A block is walked twice, first through
 * checkEntry and then to act, so the second walk indexes block and memory with no checks of its
 * own. Presets and block writes change the same memory, but block writes pass through writeByte,
 * which diverts the client version into its own two bytes.
 */
#include "sim/ipc/ipc_peer.h"

#include <string>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

using kavel::ipc::kReadEntry;
using kavel::ipc::kWriteEntry;
constexpr std::size_t kReadHeader = kavel::ipc::kReadHeaderSize;
constexpr std::size_t kWriteHeader = kavel::ipc::kWriteHeaderSize;
constexpr std::size_t kKind = kavel::ipc::kKindField;
constexpr std::size_t kOffset = kavel::ipc::kPeerOffsetField;
constexpr std::size_t kSize = kavel::ipc::kSizeField;
// The peer reports the oldest version the client takes, and simulator version 13 under the signature.
constexpr std::uint32_t kPeerVersion = kavel::ipc::kOldestPeerVersion;
constexpr std::uint32_t kSimulatorVersion = 13;
constexpr std::uint32_t kSimulatorWord = kavel::ipc::kSimulatorSignature | kSimulatorVersion;

// Assembling the word byte by byte needs no alignment of the block and no particular host byte
// order; the casts come first so that the top byte is not shifted into an int's sign bit.
std::uint32_t readLittle32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Where the entry at `position` ends, or an empty string and the reason it is malformed.
struct EntryCheck {
  // Meaningful only while `problem` is empty; a failed check leaves it 0.
  std::size_t next = 0;
  std::string problem;
};

// Needs position <= length. The limits are tested by subtracting from what remains, not by adding,
// so a huge size cannot wrap round: offset 0xFFF0 leaves 0x10 bytes of memory, so size 0x10 passes
// and 0x11 is refused.
EntryCheck checkEntry(const std::uint8_t* block, std::size_t length, std::size_t position) {
  const auto problem = [&](const std::string& what) {
    return EntryCheck{0, "entry at +" + std::to_string(position) + ": " + what};
  };
  if (length - position < kavel::ipc::kTerminatorSize) return problem("cut short");
  const std::uint32_t kind = readLittle32(block + position + kKind);
  std::size_t header = 0;
  if (kind == kReadEntry) {
    header = kReadHeader;
  } else if (kind == kWriteEntry) {
    header = kWriteHeader;
  } else {
    return problem("unknown kind " + std::to_string(kind));
  }
  if (length - position < header) return problem("header cut short");
  const std::uint32_t offset = readLittle32(block + position + kOffset);
  const std::uint32_t size = readLittle32(block + position + kSize);
  // The header test above keeps this subtraction from going below zero.
  if (size > length - position - header) return problem("size " + std::to_string(size) + " runs past the block");
  if (offset >= IpcPeer::kMemorySize || size > IpcPeer::kMemorySize - offset)
    return problem(formatOffset(offset) + " size " + std::to_string(size) + " lies outside the 64 KiB memory");
  return EntryCheck{position + header + size, ""};
}

}  // namespace

IpcPeer::IpcPeer(Trace& trace) : trace_(trace), memory_(kMemorySize, 0) {
  // A double holds every 32-bit integer exactly, so both words survive the trip through the
  // preset's value.
  preset(IpcPreset{0, IpcWidth::Word, kavel::ipc::kPeerVersionOffset, static_cast<double>(kPeerVersion)});
  preset(IpcPreset{0, IpcWidth::Word, kavel::ipc::kSimulatorVersionOffset, static_cast<double>(kSimulatorWord)});
}

// Writes straight to the memory, not through writeByte, so a preset at the client version's offset
// does not change clientVersion().
void IpcPeer::preset(const IpcPreset& preset) {
  std::uint64_t bits = 0;
  std::uint32_t width = 0;
  switch (preset.width) {
    case IpcWidth::Byte:
      bits = static_cast<std::uint64_t>(truncateToInt64(preset.value));
      width = 1;
      break;
    case IpcWidth::Word:
      bits = static_cast<std::uint64_t>(truncateToInt64(preset.value));
      width = 4;
      break;
    case IpcWidth::Double:
      bits = bitsOf(preset.value);
      width = 8;
      break;
  }
  // The parser keeps presets inside the memory; the check stays for any other caller.
  if (preset.offset >= kMemorySize || width > kMemorySize - preset.offset) return;
  // Lowest byte first, and only `width` bytes of it: bits of 0x12C in a Byte preset store 0x2C.
  for (std::uint32_t i = 0; i < width; ++i) memory_[preset.offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Any other message gets the refused answer without a trace line.
std::intptr_t IpcPeer::message(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message != kRequestMessage) return kRefused;
  return handleBlock(reinterpret_cast<std::uint8_t*>(lParam), wParam);
}

std::intptr_t IpcPeer::handleBlock(std::uint8_t* block, std::size_t length) {
  if (block == nullptr) {
    trace_.ipcRefused("no block");
    return kRefused;
  }
  if (length > kLongestBlock) {
    trace_.ipcRefused("block of " + std::to_string(length) + " bytes is longer than " + std::to_string(kLongestBlock));
    return kRefused;
  }
  // A kind word of 0 ends the entries early, as the terminator after them does.
  for (std::size_t position = 0; position < length;) {
    // A tail too short for a terminator falls through to checkEntry, which reports it as cut
    // short.
    if (length - position >= kavel::ipc::kTerminatorSize &&
        readLittle32(block + position + kKind) == kavel::ipc::kEndOfEntries)
      break;
    const EntryCheck check = checkEntry(block, length, position);
    if (!check.problem.empty()) {
      trace_.ipcRefused(check.problem);
      return kRefused;
    }
    position = check.next;
  }
  // Entries act in block order, so a read sees what an earlier write in the same block stored. A
  // read fills only its own data area, which leaves the headers checked above unchanged.
  for (std::size_t position = 0; position < length;) {
    std::uint8_t* entry = block + position;
    const std::uint32_t kind = readLittle32(entry + kKind);
    if (kind == kavel::ipc::kEndOfEntries) break;
    const std::uint32_t offset = readLittle32(entry + kOffset);
    const std::uint32_t size = readLittle32(entry + kSize);
    if (kind == kReadEntry) {
      for (std::uint32_t i = 0; i < size; ++i) entry[kReadHeader + i] = memory_[offset + i];
      trace_.ipcRead(offset, size);
      position += kReadHeader + size;
    } else {
      const std::uint8_t* data = entry + kWriteHeader;
      for (std::uint32_t i = 0; i < size; ++i) writeByte(offset + i, data[i]);
      trace_.ipcWrite(offset, std::string_view(reinterpret_cast<const char*>(data), size));
      position += kWriteHeader + size;
    }
  }
  return kHandled;
}

void IpcPeer::writeByte(std::uint32_t offset, std::uint8_t value) {
  // The client version lands beside the memory, so the signature word at 0x3308 keeps its preset.
  if (offset == kClientVersionOffset || offset == kClientVersionOffset + 1) {
    clientVersion_[offset - kClientVersionOffset] = value;
    return;
  }
  memory_[offset] = value;
}

// Low byte first: the bytes 02 20 give 0x2002. It is 0 until a client writes it.
std::uint16_t IpcPeer::clientVersion() const {
  return static_cast<std::uint16_t>(clientVersion_[0] | clientVersion_[1] << 8);
}

}  // namespace kavelsim
