// The files kavelsim reads and writes for a person, byte for byte (binary mode on every system).
//
// Reading: a scenario, a route file, a recording, the module's own file, a file an expectation looks
// at. Each is opened without blocking and only a regular file is read: a FIFO, a device or a folder
// in a file's place would hold the open or the read for ever, or give no file at all, so it reads as
// missing and the caller says which (problemWords).
//
// Writing: a trace, a timeline, a report, audio, a picture, a drawing (OutputFile).
#ifndef KAVELSIM_FILE_IO_H
#define KAVELSIM_FILE_IO_H

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "sim/os/file_problem.h"

namespace kavelsim {

// "no such file", "not a regular file", "it cannot be read": a file's problem in a sentence of
// kavelsim's own ("the recording X is not a regular file").
const char* problemWords(FileProblem problem);
// What follows "cannot read X: " or "cannot write X: ": the system's own words for the error
// ("Permission denied", "File too large"); for a problem without one, problemWords.
std::string reasonWords(const std::error_code& error, FileProblem problem = FileProblem::Unreadable);

// A file open for reading: a regular file, or its problem.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  FileProblem problem() const { return problem_; }
  // Why it was not opened, in the system's words (reasonWords).
  std::string reason() const { return reasonWords(error_, problem_); }
  explicit operator bool() const { return source_ != nullptr; }
  std::FILE* stream() const;
  // For a library that reads and seeks by itself (libsndfile): the descriptor of stream(), or -1
  // where the file has none.
  int descriptor() const;

 private:
  struct Source;  // what each system keeps while the file is read
  std::unique_ptr<Source> source_;
  FileProblem problem_ = FileProblem::None;
  std::error_code error_;
};

// The whole file; empty, with its problem (and the system's words for it in `reason`), when it is not
// a regular file that can be read.
std::optional<std::string> readWholeFile(const std::string& path, FileProblem* problem = nullptr,
                                         std::string* reason = nullptr);

// A file kavelsim writes for a person, written to a temporary file beside its path and renamed into
// place only when it is complete: a reader finds the earlier file or the whole new one, never a part,
// and a failed run leaves the earlier file as it was. A symbolic link stays a link: the file it points
// to is replaced (a link that points nowhere gets a new file where it points). A path that names
// something other than a regular file (a terminal, a pipe, /dev/null) is written to as it stands, as
// standard output is. A replaced file keeps its permission bits; one that may not be written is not
// replaced. The temporary file's name tells which process writes it: the next output made in that
// folder removes those whose process is gone (a run that was killed), never one of a running process.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  // Without commit, the temporary file goes and the path stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Whether it could be opened; if not, nothing was made.
  explicit operator bool() const { return writing_ != nullptr; }
  std::ostream& stream();
  // For a library that writes and seeks by itself (libsndfile): the descriptor of the file being
  // written, or -1 where the file has none.
  int descriptor() const;
  // Writes out what is buffered and puts the file in place; false when any write failed, and then no
  // file was put there.
  bool commit();
  // Why it could not be opened or put in place, in the system's words ("Permission denied", "File too
  // large"). A library that wrote to descriptor() itself reports its write's failure with noteError.
  std::string reason() const;
  void noteError(const std::error_code& error) { error_ = error; }

 private:
  struct Writing;  // what each system keeps while the file is written
  std::unique_ptr<Writing> writing_;
  std::error_code error_;
};

// Writes `bytes` as one output. False with "cannot write the WHAT PATH: REASON" in `error`.
bool writeOutputFile(const std::string& path, const std::string& bytes, const char* what, std::string& error);

}  // namespace kavelsim

#endif
