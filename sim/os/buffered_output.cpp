/*
 * Passes gathered text to the stream in blocks until a write fails.
 */
#include "sim/os/buffered_output.h"

namespace kavelsim {

BufferedOutput::BufferedOutput(std::ostream& out) : out_(out) { buffer_.reserve(kRoom); }

void BufferedOutput::flush() {
  if (!failed_ && !buffer_.empty()) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    failed_ = !out_;
  }
  // Cleared after a failure too, so unwritten text does not pile up.
  buffer_.clear();
}

bool BufferedOutput::finish() {
  flush();
  if (!failed_) {
    out_.flush();
    failed_ = !out_;
  }
  return !failed_;
}

}  // namespace kavelsim
