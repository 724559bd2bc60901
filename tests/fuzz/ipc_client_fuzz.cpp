// The module's IPC client against a peer that damages the blocks it is handed: whatever the peer
// does to kinds, sizes and destinations, the client reads and writes only within its block and the
// destinations it was given. The block and each destination live in an allocation of exactly their
// size, so AddressSanitizer sees any byte touched past them.
//
// Input: a 16-bit block size, then operations, one byte each with its arguments:
//   op % 4 == 0  queue a read: 16-bit peer offset, 8-bit size; bit 7 of op: no destination
//   op % 4 == 1  queue a write: 16-bit peer offset, 8-bit size, that many data bytes
//   op % 4 == 2  process; the peer first carries out the block, then makes n % 8 changes, each a
//                16-bit position and a 32-bit word written there (within the bytes it was sent)
//   op % 4 == 3  close, and open again on a block of a new 16-bit size
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ipc/ipc_client.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/ipc/fake_peer.h"

namespace {

using kavel::ipc::IpcClient;
using kavel::ipc::IpcResult;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t half() {
    const std::uint8_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }
  std::uint32_t word() {
    const std::uint16_t low = half();
    return static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(half()) << 16;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Change {
  std::uint16_t position;
  std::uint32_t word;
};

struct Connection {
  std::unique_ptr<std::uint8_t[]> block;
  std::vector<std::unique_ptr<std::uint8_t[]>> destinations;  // kept until the exchange is over
};

void open(IpcClient& client, Connection& connection, std::uint16_t size) {
  connection.block = std::make_unique<std::uint8_t[]>(size);
  IpcResult result = kavel::ipc::kIpcOk;
  client.open(kavel::ipc::kAnySimulatorVersion, result, connection.block.get(), size);
}

void requireWithinBlock(const IpcClient& client) {
  if (client.blockStart == nullptr) return;
  const auto used = client.blockNext - client.blockStart;
  kavel::fuzz::require(used >= 0 && static_cast<std::size_t>(used) + kavel::ipc::kTerminatorSize <= client.blockLimit,
                       "the next entry and the terminator stay within the block's limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  kavel::test::FakePeer peer;
  std::vector<Change> changes;
  peer.afterwards = [&changes](std::uint8_t* block, std::size_t length) {
    for (const Change& change : changes)
      if (change.position <= length)  // the terminator's word is the last one it was sent
        kavel::test::pokeWord(block + change.position, change.word);
  };
  const auto client = std::make_unique<IpcClient>();
  Connection connection;
  open(*client, connection, input.half());
  while (!input.empty()) {
    const std::uint8_t op = input.byte();
    IpcResult result = kavel::ipc::kIpcOk;
    std::uint8_t* const before = client->blockNext;
    switch (op % 4) {
      case 0: {
        const std::uint16_t offset = input.half();
        const std::uint8_t length = input.byte();
        std::uint8_t* destination = nullptr;
        if ((op & 0x80) == 0) {
          connection.destinations.push_back(std::make_unique<std::uint8_t[]>(length));
          destination = connection.destinations.back().get();
        }
        if (!client->queueRead(offset, length, destination, result))
          kavel::fuzz::require(client->blockNext == before, "a refused read leaves the queue as it was");
        break;
      }
      case 1: {
        const std::uint16_t offset = input.half();
        const std::uint8_t length = input.byte();
        std::uint8_t source[256] = {};
        for (std::uint8_t i = 0; i < length; ++i) source[i] = input.byte();
        if (!client->queueWrite(offset, length, source, result))
          kavel::fuzz::require(client->blockNext == before, "a refused write leaves the queue as it was");
        break;
      }
      case 2: {
        changes.clear();
        for (int n = input.byte() % 8; n > 0; --n) changes.push_back(Change{input.half(), input.word()});
        client->process(result);
        kavel::fuzz::require(client->blockStart == nullptr || client->blockNext == client->blockStart,
                             "process empties the queue");
        connection.destinations.clear();
        break;
      }
      default:
        client->close();
        connection.destinations.clear();
        open(*client, connection, input.half());
        break;
    }
    requireWithinBlock(*client);
  }
  client->close();
  return 0;
}
