/*
 * Takes the bitmaps out of a module file's raw bytes and turns a single one into RGBA pixels.
 * readModuleBitmaps picks the PE or the ELF reader by the first bytes; both give the same result,
 * DIB bytes by id without the BMP file header, which is the form decodeBitmap expects. File reads
 * go through Bytes, which answers nullopt when out of range. In the two readers `need` turns that
 * into a thrown Failure, and readModuleBitmaps catches it and hands its text back as the error.
 */
#include "sim/load/module_bitmaps.h"

namespace kavelsim {
namespace {

constexpr std::uint32_t kBitmapResourceType = 2;  // RT_BITMAP
// Set in an entry's second word when the rest of that word is the offset of another directory,
// clear when it is that of a data entry.
constexpr std::uint32_t kSubdirectory = 0x80000000u;
// Set in an entry's first word when the entry goes by a name instead of a numeric id.
constexpr std::uint32_t kNamedEntry = 0x80000000u;
constexpr char kNativeSection[] = ".kavel_bitmaps";
constexpr std::string_view kNativeMagic = "KVBM";
constexpr std::size_t kBitmapFileHeader = 14;  // "BM", sizes and the pixel offset, before the DIB
constexpr std::uint32_t kLargestSide = 8192;
// Tighter than the side limit alone: a bitmap 8192 wide may be at most 2048 high.
constexpr std::uint64_t kMostPixels = 16u * 1024u * 1024u;
constexpr std::uint32_t kMostBitmaps = 65536;

// Little-endian reads that fail, rather than read past the end, on a short or lying file.
class Bytes {
 public:
  // Holds a view, not a copy, so the file's bytes must outlive it and every slice taken from it.
  explicit Bytes(std::string_view data) : data_(data) {}
  // Subtracts instead of adding, so a huge offset or size cannot wrap round: in 10 bytes, offset 8
  // with size 2 fits and size 3 does not.
  bool has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= data_.size() && size <= data_.size() - offset;
  }
  // Goes from the last byte down to the first: 34 12 gives 0x12, then 0x1234.
  std::optional<std::uint64_t> word(std::uint64_t offset, int bytes) const {
    if (!has(offset, static_cast<std::uint64_t>(bytes))) return std::nullopt;
    std::uint64_t value = 0;
    const auto first = static_cast<std::size_t>(offset);
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(data_[first + static_cast<std::size_t>(i)]);
    return value;
  }
  std::optional<std::uint32_t> u16(std::uint64_t offset) const { return narrow(word(offset, 2)); }
  std::optional<std::uint32_t> u32(std::uint64_t offset) const { return narrow(word(offset, 4)); }
  std::optional<std::uint64_t> u64(std::uint64_t offset) const { return word(offset, 8); }
  std::optional<std::string_view> slice(std::uint64_t offset, std::uint64_t size) const {
    if (!has(offset, size)) return std::nullopt;
    return data_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  }
  std::size_t size() const { return data_.size(); }

 private:
  // Serves only the 2 and 4 byte reads, so the cast loses nothing.
  static std::optional<std::uint32_t> narrow(std::optional<std::uint64_t> value) {
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
  }
  std::string_view data_;
};

// Private to this code: the readers throw it and it must not get past readModuleBitmaps.
struct Failure {
  std::string message;
};

// Unwraps a read or gives up on the whole file; `what` completes the error message. decodeBitmap
// has no catch, so it tests its optionals itself.
template <typename T>
T need(std::optional<T> value, const char* what) {
  if (!value) throw Failure{std::string("the module file is cut short in ") + what};
  return *value;
}

// --- Windows: the PE resource tree, type 2 -> id -> first language -> data ---------------------

struct PeSections {
  const Bytes& file;
  std::uint64_t table = 0;
  std::uint32_t count = 0;

  // Turns an address in the loaded image into an offset in the file. With a section at address
  // 0x3000 whose bytes start at 0x1200, the address 0x3050 gives 0x1250.
  std::uint64_t offsetOf(std::uint32_t rva, std::uint32_t size) const {
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t header = table + 40ull * i;
      const std::uint32_t virtualSize = need(file.u32(header + 8), "the section table");
      const std::uint32_t address = need(file.u32(header + 12), "the section table");
      const std::uint32_t rawSize = need(file.u32(header + 16), "the section table");
      const std::uint32_t rawOffset = need(file.u32(header + 20), "the section table");
      // A section may be larger in memory than in the file or the reverse, so the larger size
      // decides whether the address belongs to it; the test below then insists on bytes that the
      // file really holds.
      const std::uint64_t extent = std::max(virtualSize, rawSize);
      // The first comparison guards the unsigned subtraction in the second.
      if (rva < address || rva - address >= extent) continue;
      const std::uint64_t within = rva - address;
      if (within + size > rawSize) throw Failure{"a resource lies outside its section's bytes"};
      return rawOffset + within;
    }
    throw Failure{"a resource address lies in no section"};
  }
};

ModuleBitmaps readPe(const Bytes& file) {
  const std::uint32_t pe = need(file.u32(0x3C), "the DOS header");
  if (need(file.u32(pe), "the PE header") != 0x00004550u) throw Failure{"no PE signature"};
  const std::uint32_t sectionCount = need(file.u16(pe + 6), "the PE header");
  const std::uint32_t optionalSize = need(file.u16(pe + 20), "the PE header");
  // Past the 4-byte signature and the 20-byte file header.
  const std::uint64_t optional = pe + 24ull;
  const std::uint32_t magic = need(file.u16(optional), "the optional header");
  // The 64-bit optional header (0x20B) has wider fields, which moves the directories from 96 to
  // 112; their count stands in the 4 bytes before them.
  const std::uint64_t directories = optional + (magic == 0x20B ? 112 : 96);
  const std::uint32_t directoryCount = need(file.u32(optional + (magic == 0x20B ? 108 : 92)), "the optional header");
  if (magic != 0x10B && magic != 0x20B) throw Failure{"an unknown optional header"};
  ModuleBitmaps bitmaps;
  // Resources are directory 2, so at least 3 must be present. A module without resources gives an
  // empty map, not an error.
  if (directoryCount <= 2) return bitmaps;
  const std::uint32_t resourceRva = need(file.u32(directories + 16), "the data directories");
  const std::uint32_t resourceSize = need(file.u32(directories + 20), "the data directories");
  if (resourceRva == 0 || resourceSize == 0) return bitmaps;
  // The section table follows the optional header, whose length the file states itself.
  const PeSections sections{file, optional + optionalSize, sectionCount};
  const std::uint64_t base = sections.offsetOf(resourceRva, resourceSize);
  // Offsets of directories and entries count from the start of this slice, while a bitmap's data
  // entry holds an image address, which has to go through offsetOf again.
  const Bytes tree(need(file.slice(base, resourceSize), "the resources"));

  // The entries of the directory at `offset` within the tree: (name or id, offset-to-data).
  const auto entries = [&](std::uint32_t offset, auto&& visit) {
    // The 16-byte directory header ends with two counts, named entries and then numbered ones, and
    // the 8-byte entries follow as one run. A visitor returns false to end the walk.
    const std::uint32_t named = need(tree.u16(offset + 12ull), "a resource directory");
    const std::uint32_t ids = need(tree.u16(offset + 14ull), "a resource directory");
    for (std::uint32_t i = 0; i < named + ids; ++i) {
      const std::uint64_t entry = offset + 16ull + 8ull * i;
      if (!visit(need(tree.u32(entry), "a resource entry"), need(tree.u32(entry + 4), "a resource entry"))) return;
    }
  };
  // The three levels are written out as nested calls, so a tree that points back at itself cannot
  // recurse any deeper.
  entries(0, [&](std::uint32_t type, std::uint32_t typeData) {
    if ((type & kNamedEntry) != 0 || type != kBitmapResourceType || (typeData & kSubdirectory) == 0) return true;
    entries(typeData & ~kSubdirectory, [&](std::uint32_t id, std::uint32_t idData) {
      if ((id & kNamedEntry) != 0 || (idData & kSubdirectory) == 0) return true;
      entries(idData & ~kSubdirectory, [&](std::uint32_t, std::uint32_t language) {
        if ((language & kSubdirectory) != 0) return true;
        const std::uint32_t rva = need(tree.u32(language), "a resource data entry");
        const std::uint32_t size = need(tree.u32(language + 4ull), "a resource data entry");
        bitmaps[id] = std::string(need(file.slice(sections.offsetOf(rva, size), size), "a bitmap"));
        return false;  // the first language
      });
      return bitmaps.size() < kMostBitmaps;
    });
    // The bitmap type has been handled, so the remaining types are not visited.
    return false;
  });
  return bitmaps;
}

// --- Native: the named ELF section -------------------------------------------------------------

ModuleBitmaps readElf(const Bytes& file) {
  // Byte 4 is the file's class: 1 is 32-bit, and every other value is read as 64-bit.
  const std::uint32_t elfClass = need(file.word(4, 1), "the ELF header") == 1 ? 32 : 64;
  if (need(file.word(5, 1), "the ELF header") != 1) throw Failure{"a big-endian ELF file"};
  const bool wide = elfClass == 64;
  const std::uint64_t sectionTable =
      wide ? need(file.u64(0x28), "the ELF header") : need(file.u32(0x20), "the ELF header");
  const std::uint32_t entrySize = need(file.u16(wide ? 0x3A : 0x2E), "the ELF header");
  const std::uint32_t count = need(file.u16(wide ? 0x3C : 0x30), "the ELF header");
  const std::uint32_t namesIndex = need(file.u16(wide ? 0x3E : 0x32), "the ELF header");
  // Fills in where a section's bytes lie and returns the offset of its name in the names section.
  // The fields sit at different places in the two classes because addresses and sizes are 4 or 8
  // bytes wide.
  const auto section = [&](std::uint32_t index, std::uint64_t& offset, std::uint64_t& size) {
    const std::uint64_t header = sectionTable + static_cast<std::uint64_t>(entrySize) * index;
    offset = wide ? need(file.u64(header + 0x18), "a section header")
                  : need(file.u32(header + 0x10), "a section header");
    size = wide ? need(file.u64(header + 0x20), "a section header") : need(file.u32(header + 0x14), "a section header");
    return need(file.u32(header), "a section header");
  };
  if (namesIndex >= count) throw Failure{"no section names"};
  std::uint64_t namesOffset = 0;
  std::uint64_t namesSize = 0;
  section(namesIndex, namesOffset, namesSize);
  const std::string_view names = need(file.slice(namesOffset, namesSize), "the section names");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    const std::uint32_t name = section(i, offset, size);
    if (name >= names.size()) continue;
    const std::string_view rest = names.substr(name);
    // Compares the whole name up to its NUL, so a longer name that merely starts the same does not
    // match.
    if (rest.substr(0, rest.find('\0')) != kNativeSection) continue;
    const Bytes blob(need(file.slice(offset, size), "the bitmap section"));
    if (need(blob.slice(0, 4), "the bitmap section") != kNativeMagic)
      throw Failure{"the bitmap section has no KVBM mark"};
    const std::uint32_t bitmapCount = need(blob.u32(4), "the bitmap section");
    if (bitmapCount > kMostBitmaps) throw Failure{"the bitmap section counts too many bitmaps"};
    ModuleBitmaps bitmaps;
    // The first record comes after the 4-byte mark and the 4-byte count.
    std::uint64_t at = 8;
    for (std::uint32_t b = 0; b < bitmapCount; ++b) {
      const std::uint32_t id = need(blob.u32(at), "the bitmap section");
      const std::uint32_t length = need(blob.u32(at + 4), "the bitmap section");
      const std::string_view bmp = need(blob.slice(at + 8, length), "the bitmap section");
      if (bmp.size() < kBitmapFileHeader || bmp.substr(0, 2) != "BM") throw Failure{"a bitmap without its BM header"};
      // Dropping the file header leaves the same DIB form that a PE resource holds. An id that
      // occurs twice keeps its last bitmap.
      bitmaps[id] = std::string(bmp.substr(kBitmapFileHeader));
      // Each record is an 8-byte id and length plus data padded to 4 bytes: a length of 70 moves
      // on by 8 + 72 = 80. Padding missing after the last record does no harm, since nothing is
      // read there.
      at += 8ull + ((length + 3ull) & ~3ull);
    }
    return bitmaps;
  }
  throw Failure{std::string("the module has no ") + kNativeSection + " section"};
}

}  // namespace

std::optional<ModuleBitmaps> readModuleBitmaps(std::string_view data, std::string& error) {
  const Bytes file(data);
  try {
    if (data.substr(0, 2) == "MZ") return readPe(file);
    // The literal is split because E is a hex digit and would otherwise be taken into the \x7f
    // escape.
    if (data.substr(0, 4) == "\x7f" "ELF") return readElf(file);
    error = "the module file is neither a PE nor an ELF file";
  } catch (const Failure& failure) {
    error = failure.message;
  }
  return std::nullopt;
}

std::optional<Picture> decodeBitmap(std::string_view dib, std::string& error) {
  const Bytes bytes(dib);
  const auto headerSize = bytes.u32(0);
  const auto width = bytes.u32(4);
  const auto rawHeight = bytes.u32(8);
  const auto bits = bytes.u16(14);
  const auto compression = bytes.u32(16);
  const auto used = bytes.u32(32);
  if (!headerSize || *headerSize < 40 || !width || !rawHeight || !bits || !compression || !used) {
    error = "a bitmap with a short header";
    return std::nullopt;
  }
  // A negative height means that the rows are stored from the top down, a positive one from the
  // bottom up.
  const auto signedHeight = static_cast<std::int32_t>(*rawHeight);
  const bool topDown = signedHeight < 0;
  // Negated as an unsigned number, because the lowest 32-bit value has no positive int32
  // counterpart; it becomes 0x80000000 and fails the size limit below.
  const std::uint32_t height = topDown ? 0u - *rawHeight : *rawHeight;
  if (*width == 0 || *width > kLargestSide || height == 0 || height > kLargestSide ||
      static_cast<std::uint64_t>(*width) * height > kMostPixels) {
    error = "a bitmap of " + std::to_string(static_cast<std::int32_t>(*width)) + " by " + std::to_string(signedHeight) +
            " pixels";
    return std::nullopt;
  }
  if (*compression != 0 || (*bits != 8 && *bits != 24 && *bits != 32)) {
    error = "a bitmap of " + std::to_string(*bits) + " bits a pixel with compression " + std::to_string(*compression);
    return std::nullopt;
  }
  // Only 8-bit bitmaps use a palette here; a count of 0 stands for all 256 colours.
  const std::uint64_t colours = *bits == 8 ? (*used == 0 ? 256u : std::min<std::uint32_t>(*used, 256u)) : 0u;
  const std::uint64_t palette = *headerSize;
  const std::uint64_t pixels = palette + 4 * colours;
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 15 bytes, and (120 + 31) / 32 *
  // 4 gives 16.
  const std::uint64_t stride = (static_cast<std::uint64_t>(*width) * *bits + 31) / 32 * 4;
  // This one test covers the palette and all the pixels, which is why the loop below dereferences
  // its reads without checking them.
  if (!bytes.has(pixels, stride * height)) {
    error = "a bitmap whose pixels run past its end";
    return std::nullopt;
  }
  Picture picture;
  picture.width = *width;
  picture.height = height;
  picture.rgba.resize(static_cast<std::size_t>(*width) * height * 4);
  for (std::uint32_t row = 0; row < height; ++row) {
    // Output rows run from the top down, so in a bottom-up bitmap of height 3 row 0 comes from
    // stored row 2.
    const std::uint64_t source = pixels + stride * (topDown ? row : height - 1 - row);
    for (std::uint32_t column = 0; column < *width; ++column) {
      std::uint64_t colour = 0;
      if (*bits == 8) {
        const std::uint64_t index = *bytes.word(source + column, 1);
        // An index beyond the palette takes the first colour, so the lookup does not stray into
        // the pixel bytes.
        colour = index < colours ? palette + 4 * index : palette;
      } else {
        colour = source + static_cast<std::uint64_t>(column) * (*bits / 8);
      }
      char* out = picture.rgba.data() + (static_cast<std::size_t>(row) * *width + column) * 4;
      // Colours are stored as blue, green, red, so the outer two swap places. The fourth byte of a
      // palette entry or a 32-bit pixel is ignored and every pixel comes out opaque.
      out[0] = static_cast<char>(*bytes.word(colour + 2, 1));
      out[1] = static_cast<char>(*bytes.word(colour + 1, 1));
      out[2] = static_cast<char>(*bytes.word(colour, 1));
      out[3] = static_cast<char>(0xFF);
    }
  }
  return picture;
}

}  // namespace kavelsim
