// Route files read with the scan formats of Windows' own C library (msvcrt), not MinGW's
// replacement scanner: __ms_fscanf is msvcrt's fscanf under a name the MinGW headers leave alone.
#include <cstdio>

#include "platform/platform.h"

namespace kavel::platform {
namespace {

std::FILE* stream(TextFile* file) { return reinterpret_cast<std::FILE*>(file); }

}  // namespace

TextFile* textOpen(const char* path) {
  return path != nullptr ? reinterpret_cast<TextFile*>(std::fopen(path, "r")) : nullptr;
}

// Windows keeps no state of a listing to spare: the entry opens by its path.
TextFile* textOpenListed(Listing*, const char* path) { return textOpen(path); }

int textScanAnchor(TextFile* file, float* latitude, float* longitude, int* length) {
  if (file == nullptr) return EOF;
  return __ms_fscanf(stream(file), "%f %f %i", latitude, longitude, length);
}

int textScanRow(TextFile* file, float (&row)[6]) {
  if (file == nullptr) return EOF;
  return __ms_fscanf(stream(file), "%f %f %f %f %f %f", &row[0], &row[1], &row[2], &row[3], &row[4], &row[5]);
}

void textClose(TextFile* file) {
  if (file != nullptr) std::fclose(stream(file));
}

}  // namespace kavel::platform
