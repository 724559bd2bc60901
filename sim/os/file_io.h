// Reading a whole file, byte for byte (binary mode on every system).
#ifndef KAVELSIM_FILE_IO_H
#define KAVELSIM_FILE_IO_H

#include <optional>
#include <string>

namespace kavelsim {

// Empty when the file cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace kavelsim

#endif
