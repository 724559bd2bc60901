// The substitute IPC data module: entries carried out in the block itself, and malformed blocks
// refused whole without a byte read or written outside the block or the 64 KiB memory.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "sim/ipc/ipc_peer.h"
#include "sim/trace/trace.h"
#include "tests/sim/trace_lines.h"

namespace kavelsim {
namespace {

// Builds request blocks byte by byte and hands them to an IpcPeer, which answers a read by filling
// the room left inside the block itself. The tests chain read(), write() and put(), then look at
// three things: the return value, the bytes at offsets worked out from the entry sizes, and the
// lines the peer traced. Malformed blocks are made with put() or by claiming a length that does
// not fit the bytes, and must leave the block unchanged.
class BlockWriter {
 public:
  // A read entry takes 16 bytes of header plus its room, so its answer starts 16 bytes after the
  // entry does.
  BlockWriter& read(std::uint32_t offset, std::uint32_t size, std::uint32_t destination = 0) {
    put(1);
    put(offset);
    put(size);
    put(destination);
    bytes.resize(bytes.size() + size, 0xEE);  // the peer must overwrite the room
    return *this;
  }
  // A write entry has no destination word: 12 bytes of header, then the data.
  BlockWriter& write(std::uint32_t offset, std::vector<std::uint8_t> data) {
    put(2);
    put(offset);
    put(static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  // Lowest byte first, so 0x0202 becomes 02 02 00 00.
  BlockWriter& put(std::uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    return *this;
  }
  // The entries' length, then the terminator; a guard of 0xAB bytes after it shows any overrun.
  std::size_t finish() {
    // The returned length leaves out the terminator, so the guard starts at length + 4. Take
    // bytes.data() only after this call, as the appends may move the buffer.
    const std::size_t length = bytes.size();
    put(0);
    bytes.resize(bytes.size() + 64, 0xAB);
    return length;
  }
  std::vector<std::uint8_t> bytes;
};

TEST(IpcPeer, AnswersTheOpeningExchangeAndKeepsTheClientVersionApart) {
  Trace trace;
  test::TraceLines recorded(trace);
  IpcPeer peer(trace);
  BlockWriter block;
  block.read(0x3304, 4).read(0x3308, 4).write(0x330A, {0x4C, 0x04});
  const std::size_t length = block.finish();
  EXPECT_EQ(peer.message(1151, length, reinterpret_cast<std::intptr_t>(block.bytes.data())), 1);
  std::uint32_t version = 0;
  std::uint32_t signature = 0;
  // The first read fills bytes 0 to 19, so the second starts at 20 and its answer at 36.
  std::memcpy(&version, block.bytes.data() + 16, 4);
  std::memcpy(&signature, block.bytes.data() + 36, 4);
  EXPECT_EQ(version, 0x19980005u);
  EXPECT_EQ(signature, 0xFADE000Du);
  EXPECT_EQ(peer.clientVersion(), 1100);
  // 0x330A is the third byte of the word at 0x3308, which holds 0D 00 DE FA in memory. The
  // client's 4C 04, that is 0x044C or 1100, must not land there.
  EXPECT_EQ(peer.byteAt(0x330A), 0xDE);  // the signature word stays as preset
  EXPECT_EQ(recorded.arguments,
            (std::vector<std::string>{"read 0x3304 4", "read 0x3308 4", "write 0x330A 4C04"}));
  for (std::size_t i = length + 4; i < block.bytes.size(); ++i) ASSERT_EQ(block.bytes[i], 0xAB) << i;
}

TEST(IpcPeer, WritesThenReadsInEntryOrderAndPresets) {
  Trace trace;
  test::TraceLines recorded(trace);
  IpcPeer peer(trace);
  peer.preset(IpcPreset{0, IpcWidth::Byte, 0x7B80, 1});
  peer.preset(IpcPreset{0, IpcWidth::Double, 0x2834, 27.0});
  peer.preset(IpcPreset{0, IpcWidth::Word, 0x100, -1});
  BlockWriter block;
  // The entries start at 0, 17, 30, 47, 71, 91 and 108, which gives the offsets used below. The
  // read of 0xFFFF takes the last byte of the memory and the last entry has size 0; both are
  // accepted.
  block.read(0x7B80, 1).write(0x7B91, {0x01}).read(0x7B91, 1).read(0x2834, 8).read(0x100, 4).read(0xFFFF, 1).read(0, 0);
  const std::size_t length = block.finish();
  ASSERT_EQ(peer.handleBlock(block.bytes.data(), length), 1);
  EXPECT_EQ(block.bytes[16], 1);
  EXPECT_EQ(block.bytes[16 + 1 + 13 + 16], 1);  // the byte just written reads back
  double value = 0;
  std::memcpy(&value, block.bytes.data() + 16 + 1 + 13 + 17 + 16, 8);
  EXPECT_EQ(value, 27.0);
  // A Word preset of -1 fills four bytes, 0x100 to 0x103.
  EXPECT_EQ(peer.byteAt(0x103), 0xFF);
  EXPECT_EQ(recorded.lines.size(), 7u);
}

TEST(IpcPeer, RefusesMalformedBlocksWhole) {
  const std::uint32_t big = std::numeric_limits<std::uint32_t>::max();
  // The huge size guards against wrapping: 16 + 4294967295 in 32 bits is 15, which would seem to
  // fit. The stray-bytes and unknown-kind blocks open with a valid read, so the peer has to check
  // every entry before it carries out the first.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t length;  // as the message claims
    const char* reason;
  } cases[] = {
      {"read past the memory", BlockWriter().read(0xFFFF, 2).bytes, 18, "entry at +0: 0xFFFF size 2 lies outside"},
      {"offset past the memory", BlockWriter().read(0x10000, 0).bytes, 16, "entry at +0: 0x10000 size 0 lies outside"},
      {"huge size", BlockWriter().put(1).put(0).put(big).put(0).bytes, 16, "entry at +0: size 4294967295 runs past"},
      {"write past the block", BlockWriter().write(0x10, {1, 2, 3, 4}).bytes, 14, "entry at +0: size 4 runs past"},
      {"header cut short", BlockWriter().read(0x10, 0).bytes, 12, "entry at +0: header cut short"},
      {"stray bytes", BlockWriter().read(0x10, 1).put(0x0202).bytes, 19, "entry at +17: cut short"},
      {"unknown kind", BlockWriter().read(0x10, 1).put(9).put(0).put(0).bytes, 29, "entry at +17: unknown kind 9"},
      {"longer than a client sends", std::vector<std::uint8_t>(0x8000, 0), 0x7F01, "block of 32513 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Trace trace;
    test::TraceLines recorded(trace);
    IpcPeer peer(trace);
    std::vector<std::uint8_t> bytes = c.bytes;
    // The added bytes keep the claimed length, and a terminator word after it, inside the buffer.
    bytes.resize(std::max(bytes.size(), c.length) + 4, 0);
    const std::vector<std::uint8_t> before = bytes;
    EXPECT_EQ(peer.handleBlock(bytes.data(), c.length), 0);
    EXPECT_EQ(bytes, before);  // nothing read into the block
    // One line in all: a valid entry ahead of the bad one is not traced either.
    ASSERT_EQ(recorded.lines.size(), 1u);
    EXPECT_EQ(recorded.arguments[0].rfind(std::string("refused ") + c.reason, 0), 0u) << recorded.arguments[0];
  }
  Trace trace;
  test::TraceLines recorded(trace);
  IpcPeer peer(trace);
  EXPECT_EQ(peer.message(1151, 16, 0), 0);
  EXPECT_EQ(recorded.arguments, std::vector<std::string>{"refused no block"});
  EXPECT_EQ(peer.message(1150, 16, 0), 0);  // another message: not for the peer, not traced
  EXPECT_EQ(recorded.lines.size(), 1u);
}

TEST(IpcPeer, AZeroKindEndsTheEntriesEarly) {
  Trace trace;
  test::TraceLines recorded(trace);
  IpcPeer peer(trace);
  BlockWriter block;
  // The kind 0 stands at +17, inside the 25 bytes claimed, so the 77 at +21 is never read as an
  // entry and the block is still accepted.
  block.read(0x10, 1).put(0).put(77);  // a terminator, then garbage that the length still counts
  EXPECT_EQ(peer.handleBlock(block.bytes.data(), block.bytes.size()), 1);
  EXPECT_EQ(recorded.arguments, std::vector<std::string>{"read 0x0010 1"});
}

}  // namespace
}  // namespace kavelsim
