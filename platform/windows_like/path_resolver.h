// The portable platform's own use of the case-insensitive resolver (see path_resolver.cpp).
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_PATH_RESOLVER_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_PATH_RESOLVER_H

#include <cstddef>
#include <string>
#include <string_view>

namespace kavel::portable {

// The path as it lies on disk: "\" read as "/", existing components in their on-disk spelling.
std::string resolve(std::string_view path);
// The same into out, without heap memory; false when it does not fit.
bool resolveInto(std::string_view path, char* out, std::size_t outSize);

}  // namespace kavel::portable

#endif
