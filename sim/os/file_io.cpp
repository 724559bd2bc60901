// What reading and writing files for people says and does alike on every system; file_io_disk.cpp
// and file_io_memory.cpp hold the rest.
#include "sim/os/file_io.h"

namespace kavelsim {

const char* problemWords(FileProblem problem) {
  switch (problem) {
    case FileProblem::None: return "it can be read";
    case FileProblem::Missing: return "no such file";
    case FileProblem::NotRegular: return "not a regular file";
    case FileProblem::Unreadable: return "it cannot be read";
  }
  return "it cannot be read";
}

std::string reasonWords(const std::error_code& error, FileProblem problem) {
  if (problem == FileProblem::NotRegular || !error) return problemWords(problem);
  return error.message();
}

bool writeOutputFile(const std::string& path, const std::string& bytes, const char* what, std::string& error) {
  OutputFile file(path);
  if (file) file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file || !file.commit()) {
    error = std::string("cannot write the ") + what + " " + path + ": " + file.reason();
    return false;
  }
  return true;
}

}  // namespace kavelsim
