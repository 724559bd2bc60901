// Runs the platform layer's profile functions and folder listing on the cases the cockpit meets and
// prints what the module would see. The same source is built for both platforms: on Windows it calls
// the real API (under Wine here), natively our portable stand-in; the Windows suite compares the two.
//
//   platform_probe profile            the cockpit state file's cases, in fresh folders below the current one
//   platform_probe profile-links      the state file written through symbolic links the suite lays out
//   platform_probe listing PATTERN    the names a listing of PATTERN returns, in order
//   platform_probe scan               route-file texts as the tug scans them: counts and the bits of
//                                     every number assigned
//
// Lines beginning with "info" show what the module does not rely on (the bytes of a rewritten file);
// every other line must be the same on both platforms.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace {

namespace platform = kavel::platform;

constexpr std::uint32_t kValueBuffer = 10;  // nine characters of a value, as the state file reads them
constexpr std::uint32_t kTimeBuffer = 15;   // fourteen for the stamp

struct Read {
  const char* section;
  const char* key;
  std::uint32_t buffer;
};

struct Write {
  const char* section;
  const char* key;
  const char* text;
};

struct ProfileCase {
  const char* name;
  bool folderMissing;    // the file's folder does not exist
  const char* contents;  // null: no file
  Read reads[4];
  Write write;
};

constexpr const char* kFile = "Kavel.ini";

// Each case puts its file in a folder of its own: "case<N>/Kavel.ini", or below a missing folder.
const ProfileCase kCases[] = {
    {"no file", false, nullptr,
     {{"3D", "Crew", kValueBuffer}, {"System", "Time", kTimeBuffer}},
     {"Panel", "ARK1_L", "375"}},
    {"blanks around the equals sign", false, "[Panel]\r\n  ARK1_L  =  375  \r\nRTU\t=\t1\t\r\n",
     {{"Panel", "ARK1_L", kValueBuffer}, {"Panel", "RTU", kValueBuffer}},
     {"Panel", "ARK1_L", "376"}},
    {"case of section and key names", false, "[PANEL]\r\nFARY=1\r\n[crew]\r\nvirtcrewbi=1\r\n",
     {{"Panel", "Fary", kValueBuffer}, {"Crew", "VirtCrewBI", kValueBuffer}},
     {"Panel", "fary", "0"}},
    {"missing key goes to the end of its section", false, "[3D]\r\nCrew=1\r\n\r\n[Panel]\r\nRTU=1\r\n",
     {{"3D", "Pax", kValueBuffer}, {"Panel", "SPU", kValueBuffer}},
     {"3D", "Pax", "0"}},
    {"missing section goes to the end", false, "[3D]\r\nCrew=1\r\n",
     {{"System", "Time", kTimeBuffer}},
     {"System", "Time", "1234567"}},
    {"quotes", false, "[Panel]\r\nARK1_L=\"375\"\r\nARK1_R='12'\r\nARK2_L=\"7\r\nARK2_R=\"\"\r\n",
     {{"Panel", "ARK1_L", kValueBuffer}, {"Panel", "ARK1_R", kValueBuffer}, {"Panel", "ARK2_L", kValueBuffer},
      {"Panel", "ARK2_R", kValueBuffer}},
     {"Panel", "ARK1_L", "376"}},
    {"comments", false, "; the cockpit\r\n[Panel]\r\n;RTU=5\r\nRTU=1 ; on\r\nSPU=2\r\n",
     {{"Panel", "RTU", kValueBuffer}, {"Panel", "SPU", kValueBuffer}},
     {"Panel", "SPU", "0"}},
    {"values longer than the buffer", false, "[Panel]\r\nGMK_lat=1234567890123\r\n[System]\r\nTime=12345678901234567\r\n",
     {{"Panel", "GMK_lat", kValueBuffer}, {"System", "Time", kTimeBuffer}},
     {"Panel", "GMK_lat", "-123456789"}},
    {"empty values and lines without a value", false, "[Panel]\r\nRTU=\r\nSPU=   \r\nVent\r\n",
     {{"Panel", "RTU", kValueBuffer}, {"Panel", "SPU", kValueBuffer}, {"Panel", "Vent", kValueBuffer}},
     {"Panel", "RTU", "1"}},
    {"repeated keys and sections", false, "[Panel]\r\nRTU=1\r\nRTU=2\r\n[Panel]\r\nSPU=3\r\n",
     {{"Panel", "RTU", kValueBuffer}, {"Panel", "SPU", kValueBuffer}},
     {"Panel", "RTU", "4"}},
    {"line feeds only", false, "[Panel]\nRTU=1\nSPU=2\n",
     {{"Panel", "RTU", kValueBuffer}, {"Panel", "SPU", kValueBuffer}},
     {"Panel", "SPU", "3"}},
    {"byte order mark", false, "\xEF\xBB\xBF[3D]\r\nCrew=0\r\n",
     {{"3D", "Crew", kValueBuffer}},
     {"3D", "Crew", "1"}},
    {"blanks inside the section brackets", false, "[ Crew ]\r\nFailure=0\r\n",
     {{"Crew", "Failure", kValueBuffer}},
     {"Crew", "Failure", "1"}},
    {"missing folder", true, nullptr,
     {{"Panel", "ARK1_L", kValueBuffer}},
     {"Panel", "ARK1_L", "375"}},
};

std::string folderOf(int index) { return "case" + std::to_string(index); }

std::string pathOf(int index, const ProfileCase& c) {
  // A missing folder: the folder of the case exists, the one the file would go into does not.
  return c.folderMissing ? folderOf(index) + "/missing/" + kFile : folderOf(index) + "/" + kFile;
}

bool makeFolder(const std::string& path);

std::string readWhole(const std::string& path, bool& exists) {
  std::string text;
  exists = false;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    exists = true;
    char chunk[512];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, count);
    std::fclose(file);
  }
  return text;
}

void writeWhole(const std::string& path, const char* contents) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(contents, 1, std::strlen(contents), file);
    std::fclose(file);
  }
}

std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

bool sameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The file as sections and keys, in order, blanks around names and values left out; comment and
// blank lines are not part of it.
void printLayout(const std::string& text, const char* writtenKey) {
  std::string layout;
  std::string keyLine = "(none)";  // the first line of the written key
  bool keyFound = false;
  std::string_view rest(text);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      layout.append(" [").append(trimmed(line.substr(1, close == std::string_view::npos ? line.size() : close - 1)));
      layout.append("]");
      continue;
    }
    const std::size_t equals = line.find('=');
    const std::string_view key = trimmed(line.substr(0, equals));
    layout.append(" ").append(key);
    if (writtenKey != nullptr && !keyFound && sameWithoutCase(key, writtenKey) && equals != std::string_view::npos) {
      keyFound = true;
      keyLine.assign(key).append("=").append(trimmed(line.substr(equals + 1)));
    }
  }
  std::printf("layout%s\n", layout.c_str());
  if (writtenKey != nullptr) std::printf("key line \"%s\"\n", keyLine.c_str());
}

void printEscaped(const char* label, const std::string& text) {
  std::printf("info %s \"", label);
  for (const char c : text) {
    if (c == '\r') {
      std::printf("\\r");
    } else if (c == '\n') {
      std::printf("\\n");
    } else if (c == '\t') {
      std::printf("\\t");
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      std::printf("\\x%02X", static_cast<unsigned char>(c));
    } else {
      std::printf("%c", c);
    }
  }
  std::printf("\"\n");
}

// The default is "D", so that a default and an empty value tell apart.
void printRead(const Read& read, const std::string& path) {
  char buffer[kTimeBuffer + 1];
  std::memset(buffer, '#', sizeof buffer);
  platform::profileRead(read.section, read.key, "D", buffer, read.buffer, path.c_str());
  std::size_t length = 0;
  while (length < read.buffer && buffer[length] != '\0') ++length;
  bool untouched = true;  // nothing past the buffer the caller gave
  for (std::size_t i = read.buffer; i < sizeof buffer; ++i) untouched = untouched && buffer[i] == '#';
  std::printf("read [%s] %s (buffer %u) -> \"%.*s\"%s%s\n", read.section, read.key, read.buffer,
              static_cast<int>(length), buffer, length < read.buffer ? "" : " UNTERMINATED",
              untouched ? "" : " WROTE PAST THE BUFFER");
}

void printReads(const ProfileCase& c, const std::string& path) {
  for (const Read& read : c.reads) {
    if (read.section != nullptr) printRead(read, path);
  }
}

int profileCases() {
  int index = 0;
  for (const ProfileCase& c : kCases) {
    const std::string path = pathOf(index, c);
    if (!makeFolder(folderOf(index))) {
      std::printf("case %s: cannot make its folder\n", c.name);
      return 1;
    }
    if (c.contents != nullptr) writeWhole(path, c.contents);
    std::printf("case %s\n", c.name);
    printReads(c, path);
    if (c.write.key != nullptr) {
      platform::profileWrite(c.write.section, c.write.key, c.write.text, path.c_str());
      std::printf("write [%s] %s = \"%s\"\n", c.write.section, c.write.key, c.write.text);
      printReads(c, path);
      printRead(Read{c.write.section, c.write.key, kTimeBuffer}, path);
    }
    bool exists = false;
    const std::string after = readWhole(path, exists);
    if (!exists) {
      std::printf("no file\n");
    } else {
      printLayout(after, c.write.key);
      printEscaped("file", after);
    }
    ++index;
  }
  return 0;
}

// Kavel.ini as a symbolic link, laid out by the suite: "linked/Kavel.ini" points at a file of another
// folder, "dangling/Kavel.ini" at a file not made yet. Each is read, written through and read again;
// the suite looks at the links and the files they point at afterwards.
int profileThroughLinks() {
  for (const char* path : {"linked/Kavel.ini", "dangling/Kavel.ini"}) {
    std::printf("case %s\n", path);
    printRead(Read{"Panel", "ARK1_L", kValueBuffer}, path);
    platform::profileWrite("Panel", "ARK1_L", "376", path);
    platform::profileWrite("3D", "Crew", "1", path);
    std::printf("write [Panel] ARK1_L = \"376\", [3D] Crew = \"1\"\n");
    printRead(Read{"Panel", "ARK1_L", kValueBuffer}, path);
    printRead(Read{"3D", "Crew", kValueBuffer}, path);
  }
  return 0;
}

int listing(const char* pattern) {
  char name[platform::kListingNameSize];
  platform::Listing* listing = platform::listFirst(pattern, name);
  if (listing == nullptr) {
    std::printf("nothing listed\n");
    return 0;
  }
  do {
    std::printf("listed %s\n", name);
  } while (platform::listNext(listing, name));
  platform::listClose(listing);
  return 0;
}

// Route-file texts: the anchor scan, then rows until one assigns nothing, as the tug reads them.
struct ScanCase {
  const char* text;
  std::size_t size;  // 0: up to the terminating zero
};

const ScanCase kScanCases[] = {
    {"1 2 0x10", 0}, {"1 2 010", 0}, {"1 2 08 5", 0}, {"1 2 0x 5", 0}, {"1 2 0xg", 0}, {"1 2 -0x10", 0},
    {"1 2 +010", 0}, {"1 2 0X1F", 0}, {"1 2 4294967312", 0}, {"1 2 99999999999999999999", 0},
    {"1 2 2147483648", 0}, {"1 2 -2147483649", 0}, {"1 2 0xffffffff", 0}, {"1 2 0x100000010", 0},
    {"1 2 012345670123456701234567", 0}, {"1 2 18446744073709551632", 0}, {"1 2 -", 0}, {"1 2 +", 0},
    {"1 2 x", 0}, {"0x1p3 2 3", 0}, {"inf 2 3", 0}, {"nan 2 3", 0}, {"INF 2 3", 0}, {"-inf 2 3", 0},
    {"infinity 2 3", 0}, {"+1.5 2 3", 0}, {"1e 2 3", 0}, {"1e+ 2 3", 0}, {"1.e5 2 3", 0}, {".5 2 3", 0},
    {". 2 3", 0}, {"-. 2 3", 0}, {"+ 2 3", 0}, {"1.5abc 2 3", 0}, {"abc", 0}, {"1e400 2 3", 0},
    {"1e-400 2 3", 0}, {"3.40282357e38 1 2", 0}, {"1.5\r\n2.5\r\n3\r\n", 0}, {"1 \x1a 2 3", 0},
    {"12\x1a" "3 4 5", 0}, {"1\0 2 3", 6}, {"\xff\xfe" "1 2 3", 0}, {"1,5 2 3", 0}, {"0.1 0.2 0.3", 0},
    {"55.75123456789 63.123456789012 4", 0}, {"1e-46 1e-45 2", 0},
    {"1.00000005960464477539062500000000000001 1 1", 0}, {"1.000000059604644775390625 1.0000001788139343 1", 0},
    {"123456789012345678901234567890 1 1", 0}, {"1 2 3 4 5 6 7 8 9 10 11 12 13", 0},
    {"1 2 3 4 5 6 7 8 0x1p3 9 10 11", 0}, {"1 2 3 1e5x 6", 0}, {"1 2 3 1E5 1e-5 5e 7 8", 0},
    {"1 2 3 1d5 1D2 1q5", 0}, {"1 2 3 -0 -0.0 +0", 0}, {"1 2 3 ++1", 0}, {"1 2 3 +-1", 0},
    {"1 2 3 5 5 . 5", 0}, {"1 2 3\t\v\f4 5", 0}, {"1 2 3 00000000000000000000000000000001.5 2", 0},
    {"1 2 3 .e5 2", 0}, {"1 2 3 e5 2", 0}, {"", 0}, {" ", 0}, {"\n\n", 0}, {"1", 0}, {"1 2", 0},
    {"1 2 3 1e999999999999999999 2 0e9999999999 1e-99999999999999", 0},
    {"1 2 3 0.00000000000000000000000000000000000000000000000000000000000000000000000000001e77 2", 0},
    {"55.7512N 63.6218E 50 55.75 63.62 0 0 0 0", 0},
};

constexpr char kScanFile[] = "route.dat";
constexpr int kMostRows = 20;

std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

int scanCases() {
  int index = 0;
  for (const ScanCase& c : kScanCases) {
    if (std::FILE* file = std::fopen(kScanFile, "wb")) {
      std::fwrite(c.text, 1, c.size != 0 ? c.size : std::strlen(c.text), file);
      std::fclose(file);
    }
    platform::TextFile* file = platform::textOpen(kScanFile);
    if (file == nullptr) {
      std::printf("case %d: cannot open\n", index++);
      continue;
    }
    float latitude = -7.0f;
    float longitude = -7.0f;
    int length = -7;
    const int anchor = platform::textScanAnchor(file, &latitude, &longitude, &length);
    std::printf("case %d: anchor %d %08x %08x %d", index++, anchor, static_cast<unsigned>(bitsOf(latitude)),
                static_cast<unsigned>(bitsOf(longitude)), length);
    for (int rows = 0; rows < kMostRows; ++rows) {
      float row[6] = {-7.0f, -7.0f, -7.0f, -7.0f, -7.0f, -7.0f};
      const int count = platform::textScanRow(file, row);
      std::printf(" | row %d", count);
      for (float value : row) std::printf(" %08x", static_cast<unsigned>(bitsOf(value)));
      if (count <= 0) break;
    }
    std::printf("\n");
    platform::textClose(file);
  }
  return 0;
}

}  // namespace

#if defined(_WIN32)
#include <direct.h>
namespace {
bool makeFolder(const std::string& path) { return _mkdir(path.c_str()) == 0; }
}  // namespace
#else
#include <sys/stat.h>
namespace {
bool makeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }
}  // namespace
#endif

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "profile") == 0) return profileCases();
  if (argc == 2 && std::strcmp(argv[1], "profile-links") == 0) return profileThroughLinks();
  if (argc == 3 && std::strcmp(argv[1], "listing") == 0) return listing(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "scan") == 0) return scanCases();
  std::fprintf(stderr,
               "usage: platform_probe profile | profile-links | listing PATTERN | scan\n");
  return 2;
}
