// SHA-256 (FIPS 180-4), for the report page's content security policy, which names the page's own
// script and styles by their hashes.
#ifndef KAVELSIM_SHA256_H
#define KAVELSIM_SHA256_H

#include <array>
#include <cstdint>
#include <string_view>

namespace kavelsim {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

}  // namespace kavelsim

#endif
