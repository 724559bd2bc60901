// Placeholder file services of the portable platform; the case-insensitive resolver, the listing and
// the profile functions replace these.
#include <cstdio>
#include <cstring>

#include "platform/portable/host.h"

namespace kavel::portable {

// Works on the text alone: separators become "/", and letter case stays as written.
bool resolvePath(const char* path, char* out, std::size_t outSize) {
  const std::size_t length = std::strlen(path);
  if (length + 1 > outSize) return false;
  // Running up to and including length copies the terminator as well.
  for (std::size_t i = 0; i <= length; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

}  // namespace kavel::portable

namespace kavel::platform {

void profileRead(const char*, const char*, const char* defaultText, char* buffer, std::uint32_t bufferSize,
                 const char*) {
  // With a size of 0, bufferSize - 1 would wrap round to a huge count.
  if (bufferSize == 0) return;
  std::strncpy(buffer, defaultText, bufferSize - 1);
  // strncpy leaves a text that is too long unterminated; with size 4, "12345" becomes "123".
  buffer[bufferSize - 1] = '\0';
}

void profileWrite(const char*, const char*, const char*, const char*) {}

Listing* listFirst(const char*, char (&)[kListingNameSize]) { return nullptr; }
bool listNext(Listing*, char (&)[kListingNameSize]) { return false; }
void listClose(Listing*) {}

TextFile* textOpen(const char* path) {
  char resolved[1024];
  if (!portable::resolvePath(path, resolved, sizeof resolved)) return nullptr;
  // The handle is really a FILE pointer under another type, so the scan and close functions must
  // cast it back before use.
  return reinterpret_cast<TextFile*>(std::fopen(resolved, "r"));
}

int textScanAnchor(TextFile* file, float* latitude, float* longitude, int* length) {
  // Stops at the first field that does not parse: "1.5 2.5 x" returns 2 and leaves length unset.
  return std::fscanf(reinterpret_cast<std::FILE*>(file), "%f %f %i", latitude, longitude, length);
}

int textScanRow(TextFile* file, float (&row)[6]) {
  return std::fscanf(reinterpret_cast<std::FILE*>(file), "%f %f %f %f %f %f", &row[0], &row[1], &row[2], &row[3],
                     &row[4], &row[5]);
}

void textClose(TextFile* file) { std::fclose(reinterpret_cast<std::FILE*>(file)); }

}  // namespace kavel::platform
