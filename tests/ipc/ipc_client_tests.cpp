// The IPC client against an in-process peer: the block's layout as the peer receives it, the room
// checks, the version exchange, every result code, and a peer that damages the block.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ipc/ipc_client.h"
#include "tests/ipc/fake_peer.h"

namespace kavel::ipc {
namespace {

using test::FakePeer;
using test::peekWord;
using test::pokeWord;

constexpr std::uint8_t kGuard = 0xAB;
constexpr std::size_t kGuardBytes = 64;

// A caller's block with guard bytes after it, so that any byte written past its end shows.
struct Block {
  // Parentheses select the count-and-value constructor; braces would ask for a list of two
  // elements. A Block of 0 still holds 64 guard bytes, so data() points at real storage and the
  // zero case tests the size, not a null pointer.
  explicit Block(std::uint32_t usable) : size(usable), bytes(usable + kGuardBytes, kGuard) {}
  std::uint8_t* data() { return bytes.data(); }
  bool guardIntact() const {
    for (std::size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kGuard) return false;
    return true;
  }
  std::uint32_t size;
  std::vector<std::uint8_t> bytes;
};

class IpcClientTest : public ::testing::Test {
 protected:
  // The record is large (its table of reads); one per test, never on the stack.
  std::unique_ptr<IpcClient> owned = std::make_unique<IpcClient>();
  // Must stay below owned: members are initialised in declaration order, and this reference binds
  // to what owned points to.
  IpcClient& client = *owned;
  IpcResult result = kIpcOk;

  bool openOn(Block& block, std::uint32_t required = kAnySimulatorVersion) {
    return client.open(required, result, block.data(), block.size);
  }
};

// A read entry takes 16 bytes of header plus its data, a write 12 plus its data, and 4 more must
// stay free for the terminator. The first read needs 20 + 4 = 24 bytes, the second 40 + 4 = 44,
// the 2-byte write 54 + 4 = 58, so 43 and 57 are the last sizes that fail at their step.
TEST_F(IpcClientTest, BlockSizeDecidesWhetherTheVersionExchangeFits) {
  FakePeer peer;
  struct Case {
    std::uint32_t size;
    IpcResult code;
    std::size_t messages;
  };
  // Below 32: refused at once. 32 to 43: the second read does not fit; 44 to 57: the write does not.
  // The three entries of the exchange and the terminator take 58 bytes.
  const Case cases[] = {{0, kIpcNoBlock, 0},     {31, kIpcNoBlock, 0},   {32, kIpcBlockFull, 0},
                        {43, kIpcBlockFull, 0},  {44, kIpcBlockFull, 0}, {57, kIpcBlockFull, 0},
                        {58, kIpcOk, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    peer.lengths.clear();
    Block block(c.size);
    EXPECT_EQ(openOn(block), c.code == kIpcOk);
    EXPECT_EQ(result, c.code);
    EXPECT_EQ(peer.lengths.size(), c.messages);
    EXPECT_EQ(client.blockStart != nullptr, c.code == kIpcOk);
    EXPECT_TRUE(block.guardIntact());
    client.close();
  }
  EXPECT_FALSE(client.open(kAnySimulatorVersion, result, nullptr, 1024));
  EXPECT_EQ(result, kIpcNoBlock);
}

TEST_F(IpcClientTest, BlockLimitIsTheCallersSizeUpTo32512) {
  FakePeer peer;
  // Only the first pair spells out its type; the braces after it take theirs from it. The cases
  // sit on both sides of the cap: 32511 is kept, 40000 is cut to 32512.
  for (const auto& [size, limit] : {std::pair{1024u, 1024u}, {32511u, 32511u}, {32512u, 32512u}, {40000u, 32512u}}) {
    Block block(size);
    ASSERT_TRUE(openOn(block));
    EXPECT_EQ(client.blockLimit, limit);
    client.close();
  }
}

TEST_F(IpcClientTest, VersionExchangeReadsBothWordsAndWritesTheClientVersion) {
  FakePeer peer;
  Block block(1024);
  ASSERT_TRUE(openOn(block));
  EXPECT_EQ(result, kIpcOk);
  EXPECT_EQ(client.peerVersion, kOldestPeerVersion);
  EXPECT_EQ(client.simulatorVersion, 13u);  // the signature half dropped
  EXPECT_EQ(peer.clientVersion, 1100);
  ASSERT_EQ(peer.lengths.size(), 1u);
  // Two 4-byte reads and one 2-byte write travel in a single message. The sum is 54: the reported
  // length leaves out the 4-byte terminator, which is why the exchange needs a block of 58.
  EXPECT_EQ(peer.lengths[0], 16u + 4 + 16 + 4 + 12 + 2);
  EXPECT_EQ(client.blockNext, client.blockStart);
}

TEST_F(IpcClientTest, PeerAndSimulatorChecks) {
  struct Case {
    const char* what;
    std::uint32_t peerVersion;
    std::uint32_t simulatorWord;
    std::uint32_t required;
    IpcResult code;
  };
  // The peer version is a lower bound, the simulator version an exact match: 12 required against
  // 13 fails although 13 is higher. In 0xFADE000D the high half is the signature and the low half
  // is 13; 0xFADF000D carries the same 13 and is still refused.
  const Case cases[] = {
      {"oldest peer", 0x19980005, 0xFADE000D, 0, kIpcOk},
      {"newer peer", 0x20000000, 0xFADE000D, 0, kIpcOk},
      {"one below the oldest", 0x19980004, 0xFADE000D, 0, kIpcPeerRefused},
      {"no signature", 0x19980005, 0x0000000D, 0, kIpcPeerRefused},
      {"wrong signature", 0x19980005, 0xFADF000D, 0, kIpcPeerRefused},
      {"12 required against 13", 0x19980005, 0xFADE000D, 12, kIpcWrongSimulator},
      {"13 required against 13", 0x19980005, 0xFADE000D, 13, kIpcOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePeer peer;
    peer.setWord(kPeerVersionOffset, c.peerVersion);
    peer.setWord(kSimulatorVersionOffset, c.simulatorWord);
    Block block(1024);
    EXPECT_EQ(openOn(block, c.required), c.code == kIpcOk);
    EXPECT_EQ(result, c.code);
    // A refused peer leaves the client closed, ready for the next open.
    EXPECT_EQ(client.blockStart != nullptr, c.code == kIpcOk);
    client.close();
  }
}

TEST_F(IpcClientTest, OpenWhileOpenLeavesTheConnectionAlone) {
  FakePeer peer;
  Block first(1024);
  Block second(1024);
  ASSERT_TRUE(openOn(first));
  std::uint8_t byte = 7;
  // Queued before the second open, so that process can show the refusal kept both the first block
  // and its pending entry.
  ASSERT_TRUE(client.queueWrite(0x7B91, 1, &byte, result));
  EXPECT_FALSE(openOn(second));
  EXPECT_EQ(result, kIpcAlreadyOpen);
  EXPECT_EQ(client.blockStart, first.data());
  EXPECT_TRUE(client.process(result));
  EXPECT_EQ(peer.memory[0x7B91], 7);
}

TEST_F(IpcClientTest, NoPeerWindowThenOneAppears) {
  Block block(1024);
  EXPECT_FALSE(openOn(block));
  EXPECT_EQ(result, kIpcNoPeerWindow);
  EXPECT_EQ(client.blockStart, nullptr);
  FakePeer peer;
  EXPECT_TRUE(openOn(block));
}

TEST_F(IpcClientTest, OperationsNeedAnOpenConnectionAndSomethingQueued) {
  FakePeer peer;
  Block block(1024);
  std::uint32_t word = 0;
  EXPECT_FALSE(client.queueRead(0x7B80, 1, &word, result));
  EXPECT_EQ(result, kIpcNotOpen);
  ASSERT_TRUE(openOn(block));
  EXPECT_FALSE(client.process(result));
  EXPECT_EQ(result, kIpcNothingQueued);
  client.close();
  client.close();  // harmless twice
  EXPECT_FALSE(client.queueRead(0x7B80, 1, &word, result));
  EXPECT_EQ(result, kIpcNotOpen);
  EXPECT_FALSE(client.queueWrite(0x7B91, 1, &word, result));
  EXPECT_EQ(result, kIpcNotOpen);
  EXPECT_FALSE(client.process(result));
  EXPECT_EQ(result, kIpcNotOpen);
}

TEST_F(IpcClientTest, EntriesAsThePeerReceivesThem) {
  FakePeer peer;
  Block block(1024);
  ASSERT_TRUE(openOn(block));
  std::uint32_t destination = 0;
  const std::uint8_t data[3] = {0x11, 0x22, 0x33};
  ASSERT_TRUE(client.queueRead(0x1234, 3, &destination, result));
  ASSERT_TRUE(client.queueWrite(0x5678, 3, data, result));
  ASSERT_TRUE(client.process(result));
  // blocks[0] is the version exchange sent by open; the test's own message is blocks[1].
  ASSERT_EQ(peer.blocks.size(), 2u);
  const std::vector<std::uint8_t>& sent = peer.blocks[1];
  // Entries are packed without padding: the 3-byte read ends at 19, so the write's header starts
  // at an odd offset and is read through peekWord. The length of 34 again excludes the terminator,
  // which a later check finds at 19 + 15 = 34.
  ASSERT_EQ(peer.lengths[1], 16u + 3 + 12 + 3);
  const std::uint8_t* at = sent.data();
  EXPECT_EQ(peekWord(at + 0), 1u);
  EXPECT_EQ(peekWord(at + 4), 0x1234u);
  EXPECT_EQ(peekWord(at + 8), 3u);
  // The 32-bit build sends the address; a wider one its own handle for the read, never 0.
  if constexpr (sizeof(void*) == 4) {
    EXPECT_EQ(peekWord(at + 12), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&destination)));
  } else {
    EXPECT_EQ(peekWord(at + 12), 1u);
  }
  EXPECT_EQ(std::vector<std::uint8_t>(at + 16, at + 19), std::vector<std::uint8_t>(3, 0));  // zero-filled room
  at += 19;
  EXPECT_EQ(peekWord(at + 0), 2u);
  EXPECT_EQ(peekWord(at + 4), 0x5678u);
  EXPECT_EQ(peekWord(at + 8), 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(at + 12, at + 15), std::vector<std::uint8_t>(data, data + 3));
  EXPECT_EQ(peekWord(at + 15), 0u);  // the terminator
  EXPECT_EQ(peer.memory[0x5678], 0x11);
}

TEST_F(IpcClientTest, RoomCheckCountsHeaderAndTerminator) {
  FakePeer peer;
  Block block(1024);
  ASSERT_TRUE(openOn(block));
  // 1004 bytes used: two writes of 490 bytes (12-byte headers).
  std::vector<std::uint8_t> filler(490, 0x5A);
  ASSERT_TRUE(client.queueWrite(0x100, 490, filler.data(), result));
  ASSERT_TRUE(client.queueWrite(0x400, 490, filler.data(), result));
  ASSERT_EQ(client.blockNext - client.blockStart, 1004);
  std::uint32_t destination = 0;
  // 20 bytes are left. A 1-byte read needs 16 + 1 + 4 = 21 with the terminator, one too many.
  EXPECT_FALSE(client.queueRead(0x7B80, 1, &destination, result));
  EXPECT_EQ(result, kIpcBlockFull);
  EXPECT_EQ(client.blockNext - client.blockStart, 1004);  // a refused entry leaves the queue as it was
  EXPECT_TRUE(client.queueRead(0x7B80, 0, &destination, result));  // 20 bytes: exactly the limit
  EXPECT_EQ(result, kIpcOk);
  EXPECT_FALSE(client.queueWrite(0x7B91, 0, nullptr, result));  // full now, even for a 16-byte entry
  EXPECT_EQ(result, kIpcBlockFull);
  // A size near 2^32 does not wrap round into a fit.
  client.close();
  ASSERT_TRUE(openOn(block));
  // Summed in 32 bits, 0xFFFFFFF0 + 16 gives 0, and 0xFFFFFFF8 + 12 below gives 4; both would seem
  // to fit. The write must also be refused before any copying, because filler holds only 490
  // bytes.
  EXPECT_FALSE(client.queueRead(0x7B80, 0xFFFFFFF0u, &destination, result));
  EXPECT_EQ(result, kIpcBlockFull);
  EXPECT_FALSE(client.queueWrite(0x7B80, 0xFFFFFFF8u, filler.data(), result));
  EXPECT_EQ(result, kIpcBlockFull);
  EXPECT_TRUE(client.process(result) == false && result == kIpcNothingQueued);
  EXPECT_TRUE(block.guardIntact());
}

TEST_F(IpcClientTest, ReadsWithoutSizeOrDestinationCopyNothingAndTheNextIsFound) {
  FakePeer peer;
  peer.setWord(0x7B80, 0x04030201);
  Block block(1024);
  ASSERT_TRUE(openOn(block));
  std::uint32_t untouched = 0xCAFEF00D;
  std::uint32_t wanted = 0;
  // Each of these two still takes up an entry: 16 bytes for the empty read, 20 for the one with a
  // null destination. The walk over the answers has to step past both to find the third at offset
  // 36.
  ASSERT_TRUE(client.queueRead(0x7B80, 0, &untouched, result));
  ASSERT_TRUE(client.queueRead(0x7B80, 4, nullptr, result));
  ASSERT_TRUE(client.queueRead(0x7B80, 4, &wanted, result));
  ASSERT_TRUE(client.process(result));
  EXPECT_EQ(untouched, 0xCAFEF00Du);
  EXPECT_EQ(wanted, 0x04030201u);
}

TEST_F(IpcClientTest, AnAnswerOtherThanOneCopiesNothingAndEmptiesTheQueue) {
  for (const std::intptr_t answer : {std::intptr_t{0}, std::intptr_t{2}, std::intptr_t{-1}}) {
    SCOPED_TRACE(answer);
    FakePeer peer;
    peer.setWord(0x7B80, 0x11111111);
    Block block(1024);
    ASSERT_TRUE(openOn(block));
    // Set after open, because the version exchange itself needs an answer of 1. The cases include
    // 2 and -1, so a check for mere non-zero would not do.
    peer.answer = answer;
    std::uint32_t destination = 0xDDDDDDDD;
    ASSERT_TRUE(client.queueRead(0x7B80, 4, &destination, result));
    EXPECT_FALSE(client.process(result));
    EXPECT_EQ(result, kIpcNoAnswer);
    EXPECT_EQ(destination, 0xDDDDDDDDu);
    // The failed message is dropped, not kept for another try: a caller who still wants the data
    // must queue the read again.
    EXPECT_FALSE(client.process(result));
    EXPECT_EQ(result, kIpcNothingQueued);
    client.close();
  }
}

TEST_F(IpcClientTest, AWindowThatVanishesAfterOpenIsNoAnswer) {
  auto peer = std::make_unique<FakePeer>();
  peer->setWord(0x7B80, 0x11111111);
  Block block(1024);
  ASSERT_TRUE(openOn(block));
  peer->vanish();
  std::uint32_t destination = 0xDDDDDDDD;
  ASSERT_TRUE(client.queueRead(0x7B80, 4, &destination, result));
  EXPECT_FALSE(client.process(result));
  EXPECT_EQ(result, kIpcNoAnswer);
  EXPECT_EQ(destination, 0xDDDDDDDDu);
}

// What a damaging peer does to the block after carrying it out, and which of the three reads
// (4 bytes each at 0x7B80) still reach their destinations.
TEST_F(IpcClientTest, APeerThatDamagesTheBlockCannotMoveTheClientOutsideIt) {
  // Three equal entries of 20 bytes start at 0, 20 and 40, with the terminator at 60. Within an
  // entry the kind is at 0, the offset at 4, the size at 8 and the destination at 12, which is
  // where the damage below is aimed.
  constexpr std::size_t kEntry = 16 + 4;
  struct Case {
    const char* what;
    std::function<void(std::uint8_t*, std::size_t)> damage;
    bool copied[3];
  };
  // A bad kind or size ends the walk, since the next entry can no longer be found; a changed
  // destination costs only its own read. A size of 5 in the third entry would end at 40 + 16 + 5 =
  // 61, one past the entries. A size of 2 in the first would lead on to 18, inside that entry's
  // data, so nothing is copied. With the terminator overwritten all three reads still arrive: the
  // end of the walk does not depend on finding it.
  const Case cases[] = {
      {"nothing", [](std::uint8_t*, std::size_t) {}, {true, true, true}},
      {"an unknown kind ends the walk", [](std::uint8_t* b, std::size_t) { pokeWord(b + kEntry, 7); },
       {true, false, false}},
      {"a kind of 0 ends the walk", [](std::uint8_t* b, std::size_t) { pokeWord(b + kEntry, 0); },
       {true, false, false}},
      {"a size past the entries", [](std::uint8_t* b, std::size_t) { pokeWord(b + kEntry + 8, 0xFFFFFFF0u); },
       {true, false, false}},
      {"a size past the entries by one", [](std::uint8_t* b, std::size_t) { pokeWord(b + 2 * kEntry + 8, 5); },
       {true, true, false}},
      {"read data shorter than asked", [](std::uint8_t* b, std::size_t) { pokeWord(b + 8, 2); },
       {false, false, false}},
      {"a write kind in place of a read", [](std::uint8_t* b, std::size_t) { pokeWord(b + kEntry, 2); },
       {true, false, false}},
      {"a changed destination", [](std::uint8_t* b, std::size_t) { pokeWord(b + kEntry + 12, 0x1000); },
       {true, false, true}},
      {"every word scribbled", [](std::uint8_t* b, std::size_t n) { std::memset(b, 0xFF, n + 4); },
       {false, false, false}},
      {"the terminator removed", [](std::uint8_t* b, std::size_t n) { pokeWord(b + n, 1); }, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePeer peer;
    peer.setWord(0x7B80, 0x01020304);
    Block block(1024);
    ASSERT_TRUE(openOn(block));
    // Installed after open, so the damage hits the message with the three reads and not the
    // version exchange.
    peer.afterwards = c.damage;
    std::uint32_t destinations[3] = {0, 0, 0};
    for (std::uint32_t& destination : destinations) ASSERT_TRUE(client.queueRead(0x7B80, 4, &destination, result));
    // Nothing past the terminator is the client's to touch.
    const std::vector<std::uint8_t> beyond(block.bytes.begin() + 3 * kEntry + 4, block.bytes.end());
    // The peer did answer 1, so process reports success even when the damage cost some reads their
    // data; the destinations that got nothing keep their 0.
    EXPECT_TRUE(client.process(result));
    EXPECT_EQ(result, kIpcOk);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(destinations[i], c.copied[i] ? 0x01020304u : 0u) << i;
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin() + 3 * kEntry + 4, block.bytes.end()), beyond);
    client.close();
  }
}

}  // namespace
}  // namespace kavel::ipc
