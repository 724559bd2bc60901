// The request block that the IPC client hands the IPC data module with one window message, as both
// sides read it: entry kinds, header fields and sizes, the message and the window class, and the peer
// offsets of the version exchange. Data only: the module's client and kavelsim's substitute peer both
// include it, so there is one layout. Every field is a 32-bit little-endian word; entries follow one
// another without padding, so fields are read and written bytewise, never through these records.
#ifndef KAVEL_IPC_IPC_BLOCK_H
#define KAVEL_IPC_IPC_BLOCK_H

#include <cstddef>
#include <cstdint>

namespace kavel::ipc {

// The IPC data module's window, found by class alone, and the synchronous message it answers:
// wParam = bytes of entries (the terminator not counted), lParam = the block's address.
inline constexpr char kPeerWindowClass[] = "UIPCMAIN";
inline constexpr std::uint32_t kRequestMessage = 1151;
inline constexpr std::intptr_t kAnswerHandled = 1;

// The kind word that starts each entry; 0 is the terminator after the last entry.
enum EntryKind : std::uint32_t {
  kEndOfEntries = 0,
  kReadEntry = 1,
  kWriteEntry = 2,
};

// A read entry: header, then `size` bytes of room that the peer fills. `destination` is the client's
// own (0 = no copy); the peer never reads it.
struct ReadEntryHeader {
  std::uint32_t kind;
  std::uint32_t peerOffset;
  std::uint32_t size;
  std::uint32_t destination;
};

// A write entry: header, then the `size` bytes to write.
struct WriteEntryHeader {
  std::uint32_t kind;
  std::uint32_t peerOffset;
  std::uint32_t size;
};

inline constexpr std::size_t kKindField = offsetof(ReadEntryHeader, kind);
inline constexpr std::size_t kPeerOffsetField = offsetof(ReadEntryHeader, peerOffset);
inline constexpr std::size_t kSizeField = offsetof(ReadEntryHeader, size);
inline constexpr std::size_t kDestinationField = offsetof(ReadEntryHeader, destination);
inline constexpr std::size_t kReadHeaderSize = sizeof(ReadEntryHeader);
inline constexpr std::size_t kWriteHeaderSize = sizeof(WriteEntryHeader);
inline constexpr std::size_t kTerminatorSize = sizeof(std::uint32_t);

static_assert(kReadHeaderSize == 16 && kWriteHeaderSize == 12 && kDestinationField == 12);
static_assert(offsetof(WriteEntryHeader, peerOffset) == kPeerOffsetField &&
              offsetof(WriteEntryHeader, size) == kSizeField);

// The most of a block that one message carries, whatever the caller's block holds.
inline constexpr std::uint32_t kLongestBlock = 0x7F00;

// The version exchange of every connection: the client reads the peer's version and the simulator's
// signature word, and tells the peer its own version.
inline constexpr std::uint32_t kPeerVersionOffset = 0x3304;
inline constexpr std::uint32_t kSimulatorVersionOffset = 0x3308;
inline constexpr std::uint32_t kClientVersionOffset = 0x330A;
inline constexpr std::uint32_t kOldestPeerVersion = 0x19980005;
inline constexpr std::uint32_t kSimulatorSignatureMask = 0xFFFF0000u;
inline constexpr std::uint32_t kSimulatorSignature = 0xFADE0000u;  // the high half; the low half is the version
inline constexpr std::uint16_t kClientVersion = 1100;

}  // namespace kavel::ipc

#endif
