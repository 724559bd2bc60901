// Files for people on a system with a file system: opened through the system's own calls
// (system_posix.cpp, system_win32.cpp), outputs written beside their path and renamed into place.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <streambuf>
#include <string_view>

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
  std::FILE* file = os::openForReading(path, problem_, error_);
  if (file != nullptr) source_ = std::make_unique<Source>(file);
}

InputFile::~InputFile() = default;

std::FILE* InputFile::stream() const { return source_ ? source_->file : nullptr; }

int InputFile::descriptor() const { return source_ ? os::descriptorOf(source_->file) : -1; }

std::optional<std::string> readWholeFile(const std::string& path, FileProblem* problem, std::string* reason) {
  const InputFile file(path);
  if (problem != nullptr) *problem = file.problem();
  if (reason != nullptr && !file) *reason = file.reason();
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
    if (reason != nullptr) *reason = reasonWords(std::error_code(errno, std::generic_category()));
    return std::nullopt;
  }
  return content;
}

namespace {

// The stream's bytes, gathered and handed to the file in large writes; the first failing write's error
// is kept (a full disk, a file size limit).
class Buffer final : public std::streambuf {
 public:
  explicit Buffer(std::FILE* file) : file_(file) { setp(bytes_, bytes_ + sizeof bytes_); }
  const std::error_code& error() const { return error_; }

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
    errno = 0;
    const bool written = std::fwrite(pbase(), 1, count, file_) == count;
    if (!written && !error_) error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    setp(bytes_, bytes_ + sizeof bytes_);
    return written;
  }
  std::FILE* file_;
  std::error_code error_;
  char bytes_[1 << 16];
};

// The temporary outputs in the folder of `target` that runs now gone left behind (killed before they
// could remove them): each a plain file whose name says it is one (.NAME.kavelsim-OWNER-N.tmp) and
// whose owner the system knows to be gone. A living run's, another system's and a user's files stay.
void removeLeftovers(const std::filesystem::path& target) {
  constexpr std::string_view kMark = ".kavelsim-";
  constexpr std::string_view kEnd = ".tmp";
  std::error_code error;
  const std::filesystem::path folder = target.parent_path();
  std::filesystem::directory_iterator entries(folder.empty() ? std::filesystem::path(".") : folder, error);
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::size_t mark = name.rfind(kMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0 || !name.ends_with(kEnd)) continue;
    const std::string_view rest = std::string_view(name).substr(mark + kMark.size(), name.size() - mark - kMark.size() - kEnd.size());
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == rest.size() ||
        rest.substr(dash + 1).find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    if (os::ownerGone(rest.substr(0, dash)) && os::isPlainFile(entry.path())) os::removeFile(entry.path().string());
  }
}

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
    case os::OutputPlace::Kind::Unusable: error_ = place.error; return;
    case os::OutputPlace::Kind::Other: file = os::openInPlace(place.target, error_); break;
    case os::OutputPlace::Kind::Absent:
    case os::OutputPlace::Kind::RegularFile:
      removeLeftovers(place.target);
      file = os::createBeside(place.target, place.kind == os::OutputPlace::Kind::RegularFile, temporary, error_);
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
  if (!written) error_ = writing.buffer.error();
  errno = 0;
  if (std::fclose(writing.file) != 0 && written) {
    written = false;
    error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
  }
  writing.file = nullptr;
  const bool placed = written && (writing.temporary.empty() || os::replace(writing.temporary, writing.target, error_));
  if (!placed && !writing.temporary.empty()) os::removeFile(writing.temporary);
  writing_.reset();
  return placed;
}

}  // namespace kavelsim

namespace kavelsim {

std::string OutputFile::reason() const {
  // Every failing call notes its error; a write that failed without one was still an input/output error.
  std::error_code error = error_;
  if (!error && writing_) error = writing_->buffer.error();
  return (error ? error : std::make_error_code(std::errc::io_error)).message();
}

}  // namespace kavelsim
