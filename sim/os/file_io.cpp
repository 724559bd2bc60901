#include "sim/os/file_io.h"

#include <streambuf>

#include "sim/os/system.h"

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

InputFile::InputFile(const std::string& path) { file_ = os::openForReading(path, problem_); }

InputFile::~InputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

int InputFile::descriptor() const { return file_ != nullptr ? os::descriptorOf(file_) : -1; }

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

// The stream's bytes, gathered and handed to the file in large writes.
class OutputFile::Buffer final : public std::streambuf {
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

OutputFile::OutputFile(const std::string& path) {
  const os::OutputPlace place = os::outputPlace(path);
  target_ = place.target;
  switch (place.kind) {
    case os::OutputPlace::Kind::Unusable: return;
    case os::OutputPlace::Kind::Other: file_ = os::openInPlace(target_); break;
    case os::OutputPlace::Kind::Absent:
    case os::OutputPlace::Kind::RegularFile:
      file_ = os::createBeside(target_, place.kind == os::OutputPlace::Kind::RegularFile, temporary_);
      break;
  }
  if (file_ == nullptr) return;
  // The stream's own buffer is the only one.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_ = std::make_unique<Buffer>(file_);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
}

OutputFile::~OutputFile() { discard(); }

std::ostream& OutputFile::stream() { return *stream_; }

int OutputFile::descriptor() const { return file_ != nullptr ? os::descriptorOf(file_) : -1; }

void OutputFile::discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) os::removeFile(temporary_);
}

bool OutputFile::commit() {
  if (file_ == nullptr) return false;
  stream_->flush();
  bool written = static_cast<bool>(*stream_) && std::ferror(file_) == 0;
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  if (temporary_.empty()) return written;
  if (written && os::replace(temporary_, target_)) return true;
  os::removeFile(temporary_);
  return false;
}

bool writeOutputFile(const std::string& path, const std::string& bytes, const char* what, std::string& error) {
  OutputFile file(path);
  if (!file) {
    error = std::string("cannot write the ") + what + " " + path;
    return false;
  }
  file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.commit()) {
    error = std::string("the ") + what + " could not be written in full to " + path;
    return false;
  }
  return true;
}

}  // namespace kavelsim
