// The route-file scans "%f %f %i" and "%f %f %f %f %f %f" read the way the Windows C runtime's
// fscanf reads them, so that both builds take the same numbers from the same bytes:
//   - "%f": an optional sign, digits with an optional point, and an optional exponent written with
//     e, E, d or D; no hexadecimal floats, no "inf" or "nan". The text is read as a double and
//     rounded once more to float, as the runtime does.
//   - "%i": "0x" hexadecimal, a leading "0" octal, else decimal; the value wraps at 32 bits.
//   - A number left unfinished after its first character (a lone sign or point, an exponent with
//     no digits) ends the scan: as the first conversion the scan returns EOF; after others it returns
//     their count, and only the unfinished number's first character is read again next time.
//   - A 0x1A byte ends the file, as in text mode.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_RUNTIME_SCAN_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_RUNTIME_SCAN_H

#include <cstddef>
#include <cstdio>

namespace kavel::portable {

// An open text file as the scans read it: the platform's reader of it and a buffer of its own (no heap
// memory). The reader gives up to `size` bytes from where its last read ended: the count, 0 at the end
// of the file, negative when the file cannot be read on.
struct ScanSource {
  static constexpr std::size_t kBufferSize = 4096;
  using Reader = std::ptrdiff_t (*)(void* file, unsigned char* buffer, std::size_t size);
  Reader read = nullptr;
  void* file = nullptr;
  std::size_t position = 0;
  std::size_t length = 0;
  bool ended = false;   // the end of the file, or a 0x1A byte
  int pushedBack = -1;  // a character to be read again first
  unsigned char buffer[kBufferSize] = {};

  // A file opened anew in this source: what was read before is forgotten (the buffer is left as it is,
  // only the bytes read into it count).
  void begin(Reader reader, void* opened) {
    read = reader;
    file = opened;
    position = 0;
    length = 0;
    ended = false;
    pushedBack = -1;
  }
};

// Each returns the count of numbers assigned, or EOF as the runtime gives it.
int scanAnchor(ScanSource& file, float* latitude, float* longitude, int* length);
int scanRow(ScanSource& file, float (&row)[6]);

}  // namespace kavel::portable

#endif
