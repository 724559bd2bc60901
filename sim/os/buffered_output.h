// Lines written as a run goes, through a buffer, to a stream: the trace and the ground model's track.
// The buffer goes out when it holds 64 KiB; after a failed write nothing more is written.
#ifndef KAVELSIM_BUFFERED_OUTPUT_H
#define KAVELSIM_BUFFERED_OUTPUT_H

#include <cstddef>
#include <ostream>
#include <string>

namespace kavelsim {

class BufferedOutput {
 public:
  explicit BufferedOutput(std::ostream& out);

  bool failed() const { return failed_; }
  // Append to it, then call `appended`.
  std::string& buffer() { return buffer_; }
  void appended() {
    if (buffer_.size() >= kFlushAt) flush();
  }
  // Writes what is buffered; false when any write failed (what followed it was not written).
  bool finish();

 private:
  static constexpr std::size_t kFlushAt = std::size_t{1} << 16;
  // A line is far shorter than the room left.
  static constexpr std::size_t kRoom = kFlushAt + (std::size_t{1} << 12);

  void flush();

  std::ostream& out_;
  bool failed_ = false;
  std::string buffer_;
};

}  // namespace kavelsim

#endif
