// Files for people in the panel page: the memory platform's files (platform/memory/), where a file's
// bytes are replaced whole in one step and nothing else stands in a file's place but a folder.
#include <cstdio>
#include <sstream>

#include "platform/memory/memory_files.h"
#include "sim/os/file_io.h"

namespace kavelsim {

namespace memory = kavel::memory;

struct InputFile::Source {
  Source() = default;
  ~Source() {
    if (file != nullptr) std::fclose(file);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  memory::Bytes bytes;  // held while the stream reads them
  std::FILE* file = nullptr;
};

InputFile::InputFile(const std::string& path) {
  const memory::Kind kind = memory::kindOf(path);
  if (kind != memory::Kind::File) {
    problem_ = kind == memory::Kind::Missing ? FileProblem::Missing : FileProblem::NotRegular;
    if (kind == memory::Kind::Missing) error_ = std::make_error_code(std::errc::no_such_file_or_directory);
    return;
  }
  auto source = std::make_unique<Source>();
  source->bytes = memory::readFile(path);
  // A stream over no bytes at all is a stream over one, read from its end.
  static char none = '\0';
  char* data = source->bytes && !source->bytes->empty() ? const_cast<char*>(source->bytes->data()) : &none;
  source->file = source->bytes ? fmemopen(data, std::max<std::size_t>(source->bytes->size(), 1), "rb") : nullptr;
  if (source->file == nullptr || (data == &none && std::fseek(source->file, 0, SEEK_END) != 0)) {
    problem_ = FileProblem::Unreadable;
    return;
  }
  source_ = std::move(source);
}

InputFile::~InputFile() = default;

std::FILE* InputFile::stream() const { return source_ ? source_->file : nullptr; }

int InputFile::descriptor() const { return -1; }

std::optional<std::string> readWholeFile(const std::string& path, FileProblem* problem, std::string* reason) {
  const memory::Kind kind = memory::kindOf(path);
  const memory::Bytes bytes = kind == memory::Kind::File ? memory::readFile(path) : nullptr;
  const FileProblem found = bytes                           ? FileProblem::None
                            : kind == memory::Kind::Missing ? FileProblem::Missing
                            : kind == memory::Kind::Folder  ? FileProblem::NotRegular
                                                            : FileProblem::Unreadable;
  if (problem != nullptr) *problem = found;
  if (reason != nullptr && bytes == nullptr)
    *reason = reasonWords(found == FileProblem::Missing ? std::make_error_code(std::errc::no_such_file_or_directory)
                                                        : std::error_code(),
                          found);
  if (bytes == nullptr) return std::nullopt;
  return *bytes;
}

struct OutputFile::Writing {
  std::string target;
  std::ostringstream stream;
};

OutputFile::OutputFile(const std::string& path) {
  if (memory::kindOf(path) == memory::Kind::Folder) {
    error_ = std::make_error_code(std::errc::is_a_directory);
    return;
  }
  writing_ = std::make_unique<Writing>();
  writing_->target = memory::absolute(path);
}

OutputFile::~OutputFile() = default;

std::ostream& OutputFile::stream() { return writing_->stream; }

int OutputFile::descriptor() const { return -1; }

// The bytes take the file's place in one step, or the file stays as it was.
bool OutputFile::commit() {
  if (!writing_) return false;
  const bool placed = writing_->stream && memory::writeFile(writing_->target, writing_->stream.str());
  if (!placed) error_ = std::make_error_code(std::errc::not_a_directory);  // its folder is missing or a file
  writing_.reset();
  return placed;
}

}  // namespace kavelsim

namespace kavelsim {

std::string OutputFile::reason() const {
  return (error_ ? error_ : std::make_error_code(std::errc::io_error)).message();
}

}  // namespace kavelsim
