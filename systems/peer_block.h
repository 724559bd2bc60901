// The request block that each of the gauges speaking to the IPC data module keeps in its own frame for
// one connection.
#ifndef KAVEL_SYSTEMS_PEER_BLOCK_H
#define KAVEL_SYSTEMS_PEER_BLOCK_H

#include <cstdint>

namespace kavel::systems {

inline constexpr std::uint32_t kPeerBlockSize = 1024;

}  // namespace kavel::systems

#endif
