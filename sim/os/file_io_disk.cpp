// Files for people on a system with a file system: opened through the system's own calls
// (system_posix.cpp, system_win32.cpp), outputs written beside their path and renamed into place.
#include <cstdio>
#include <streambuf>

#include "sim/os/file_io.h"
#include "sim/os/system.h"

namespace kavelsim {

struct InputFile::Source {
  explicit Source(std::FILE* opened) : file(opened) {}
  ~Source() { std::fclose(file); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  std::FILE* file;
};

InputFile::InputFile(const std::string& path) {
  std::FILE* file = os::openForReading(path, problem_);
  if (file != nullptr) source_ = std::make_unique<Source>(file);
}

InputFile::~InputFile() = default;

std::FILE* InputFile::stream() const { return source_ ? source_->file : nullptr; }

int InputFile::descriptor() const { return source_ ? os::descriptorOf(source_->file) : -1; }

std::optional<std::string> readWholeFile(const std::string& path, FileProblem* problem) {
  const InputFile file(path);
  if (problem != nullptr) *problem = file.problem();
  if (!file) return std::nullopt;
  std::string content;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file.stream());
    content.append(buffer, count);
    if (count < sizeof buffer) break;
  }
  if (std::ferror(file.stream()) != 0) {
    if (problem != nullptr) *problem = FileProblem::Unreadable;
    return std::nullopt;
  }
  return content;
}

namespace {

// The stream's bytes, gathered and handed to the file in large writes.
class Buffer final : public std::streambuf {
 public:
  explicit Buffer(std::FILE* file) : file_(file) { setp(bytes_, bytes_ + sizeof bytes_); }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return drain() && std::fflush(file_) == 0 ? 0 : -1; }

 private:
  bool drain() {
    const auto count = static_cast<std::size_t>(pptr() - pbase());
    const bool written = std::fwrite(pbase(), 1, count, file_) == count;
    setp(bytes_, bytes_ + sizeof bytes_);
    return written;
  }
  std::FILE* file_;
  char bytes_[1 << 16];
};

}  // namespace

struct OutputFile::Writing {
  std::string target;     // the file the path names, links followed
  std::string temporary;  // empty when writing to the target as it stands
  std::FILE* file;
  Buffer buffer;
  std::ostream stream;

  Writing(std::string path, std::string beside, std::FILE* opened)
      : target(std::move(path)), temporary(std::move(beside)), file(opened), buffer(opened), stream(&buffer) {
    // The stream's own buffer is the only one.
    std::setvbuf(file, nullptr, _IONBF, 0);
  }
  ~Writing() {
    if (file == nullptr) return;
    std::fclose(file);
    if (!temporary.empty()) os::removeFile(temporary);
  }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;
};

OutputFile::OutputFile(const std::string& path) {
  const os::OutputPlace place = os::outputPlace(path);
  std::string temporary;
  std::FILE* file = nullptr;
  switch (place.kind) {
    case os::OutputPlace::Kind::Unusable: return;
    case os::OutputPlace::Kind::Other: file = os::openInPlace(place.target); break;
    case os::OutputPlace::Kind::Absent:
    case os::OutputPlace::Kind::RegularFile:
      file = os::createBeside(place.target, place.kind == os::OutputPlace::Kind::RegularFile, temporary);
      break;
  }
  if (file != nullptr) writing_ = std::make_unique<Writing>(place.target, temporary, file);
}

OutputFile::~OutputFile() = default;

std::ostream& OutputFile::stream() { return writing_->stream; }

int OutputFile::descriptor() const { return writing_ ? os::descriptorOf(writing_->file) : -1; }

bool OutputFile::commit() {
  if (!writing_) return false;
  Writing& writing = *writing_;
  writing.stream.flush();
  bool written = static_cast<bool>(writing.stream) && std::ferror(writing.file) == 0;
  written = std::fclose(writing.file) == 0 && written;
  writing.file = nullptr;
  const bool placed = written && (writing.temporary.empty() || os::replace(writing.temporary, writing.target));
  if (!placed && !writing.temporary.empty()) os::removeFile(writing.temporary);
  writing_.reset();
  return placed;
}

}  // namespace kavelsim
