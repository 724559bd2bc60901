// The portable platform's own use of the case-insensitive resolver (see path_resolver.cpp).
#ifndef KAVEL_PLATFORM_PORTABLE_PATH_RESOLVER_H
#define KAVEL_PLATFORM_PORTABLE_PATH_RESOLVER_H

#include <string>
#include <string_view>

namespace kavel::portable {

// The path as it lies on disk: "\" read as "/", existing components in their on-disk spelling.
std::string resolve(std::string_view path);

}  // namespace kavel::portable

#endif
