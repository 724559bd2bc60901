// The seam between the module's logic and the operating system: each function is one thing the
// cockpit needs. win32/ calls the real Windows API; portable/ stands in for it on other systems.
#ifndef KAVEL_PLATFORM_PLATFORM_H
#define KAVEL_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdint>

// On Windows the platform is part of the module itself; elsewhere it is a shared library of its own
// that the module and the substitute host both link.
#if defined(_WIN32)
#define KAVEL_PLATFORM_API
#else
#define KAVEL_PLATFORM_API __attribute__((visibility("default")))
#endif

namespace kavel::platform {

// --- Profile (INI) files ---
// Copies the value of [section] key, or defaultText, into buffer (always terminated; at most
// bufferSize - 1 characters).
KAVEL_PLATFORM_API void profileRead(const char* section, const char* key, const char* defaultText, char* buffer,
                                    std::uint32_t bufferSize, const char* path);
// Replaces or adds the key; the rest of the file stays. Failures are silent.
KAVEL_PLATFORM_API void profileWrite(const char* section, const char* key, const char* text, const char* path);

// --- Clock ---
struct UtcTime {
  std::uint16_t year;
  std::uint16_t month;  // 1..12
  std::uint16_t dayOfWeek;
  std::uint16_t day;   // 1..31
  std::uint16_t hour;  // 0..23
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t milliseconds;
};
KAVEL_PLATFORM_API UtcTime utcNow();

// --- Folder listing ---
struct Listing;  // opaque
inline constexpr std::size_t kListingNameSize = 260;
// The first entry matching pattern ("Gauges\TUG\*.dat"): its file name goes into name. Null when
// nothing matches or the folder is missing.
KAVEL_PLATFORM_API Listing* listFirst(const char* pattern, char (&name)[kListingNameSize]);
KAVEL_PLATFORM_API bool listNext(Listing* listing, char (&name)[kListingNameSize]);
KAVEL_PLATFORM_API void listClose(Listing* listing);

// --- Text files read with scan formats ---
struct TextFile;  // opaque
KAVEL_PLATFORM_API TextFile* textOpen(const char* path);  // mode "r"; null when it cannot be opened
// The same for the entry a listing has just returned, path being its folder and that name: opened as
// the listing found its folder when it began, so that a click reading a whole route folder checks the
// folder once, not at every file. Any other path opens as textOpen opens it.
KAVEL_PLATFORM_API TextFile* textOpenListed(Listing* listing, const char* path);
// "%f %f %i": returns the count of numbers assigned (or negative at end of file).
KAVEL_PLATFORM_API int textScanAnchor(TextFile* file, float* latitude, float* longitude, int* length);
// "%f %f %f %f %f %f" into row[0..5]: returns the count assigned (or negative at end of file).
KAVEL_PLATFORM_API int textScanRow(TextFile* file, float (&row)[6]);
KAVEL_PLATFORM_API void textClose(TextFile* file);

// --- Panel thread ---
KAVEL_PLATFORM_API void pause(std::uint32_t milliseconds);
// Modal box with an OK button, the default caption and no owner window.
KAVEL_PLATFORM_API void messageBox(const char* text);

// --- Peer windows ---
using WindowHandle = std::uintptr_t;  // 0 = none
KAVEL_PLATFORM_API WindowHandle findWindowByClass(const char* className);
KAVEL_PLATFORM_API std::intptr_t sendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                                   std::intptr_t lParam);

// --- Sound ---
KAVEL_PLATFORM_API void playWave(const char* path, std::uint32_t flags);
KAVEL_PLATFORM_API void sendCommandString(const char* command);

}  // namespace kavel::platform

#endif
