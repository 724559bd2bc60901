/*
 * Carries each effect kind from an expectation's words to a pattern, from a recorded effect to a
 * line of text or JSON, and from the two together to a closeness verdict. EffectFields fixes the
 * order of the kinds: a kind's place there is its index in the name table, the pattern variant and
 * the modifier lookups. TextArguments and JsonFields write through a reference to the caller's
 * cursor and do not check the space left, so the caller makes room by lineRoom first. The
 * functions across the kinds walk the variant's types at compile time and call each record's own
 * members. KeptEffect copies an effect's texts and points the views at the copies when asked.
 */
#include "sim/scenario/effect.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

template <std::size_t... I>
constexpr auto kindNames(std::index_sequence<I...>) {
  return std::array<std::string_view, sizeof...(I)>{std::variant_alternative_t<I, EffectFields>::kName...};
}
constexpr auto kKindNames = kindNames(std::make_index_sequence<kEffectKinds>());

}  // namespace

void KeptEffect::keep(const Effect& effect) {
  // The copied views still point at the caller's strings; after this call only their sizes are
  // used. The texts are appended without separators, in eachText's order.
  effect_ = effect;
  texts_.clear();
  std::visit([&](auto& fields) { fields.eachText([&](std::string_view text) { texts_.append(text); }); },
             effect_.fields);
}

Effect KeptEffect::effect() const {
  // Rebuilds the views on a copy by walking eachText in the same order as keep. Each stored size
  // tells where the next text begins: a ground effect with mode "push" and a note gets its mode at
  // 0 and its note at 4. A kind whose eachText left out a view would hand out one that still
  // points at the module's string.
  Effect out = effect_;
  std::size_t at = 0;
  std::visit(
      [&](auto& fields) {
        fields.eachText([&](std::string_view& text) {
          text = std::string_view(texts_.data() + at, text.size());
          at += text.size();
        });
      },
      out.fields);
  return out;
}

namespace {

// Eight bytes at once: whether any of them is a control character (below 0x20, or 0x7F). The test
// may say yes for a byte above one that is (a borrow): those eight then go byte by byte.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
// Subtracting the limit sets the high bit of a byte below it, and ~word drops bytes that had that
// bit from the start. With limit 0x20, 0x1F becomes 0xFF and is flagged, 0x41 becomes 0x21 and is
// not, and 0xC3 is masked out. A borrow can only add a flag, not hide one. The limit must not
// exceed 0x80.
bool anyBelow(std::uint64_t word, std::uint64_t limit) { return ((word - kEveryByte * limit) & ~word & kHighBits) != 0; }
// The exclusive or turns a 0x7F byte into zero, the one value below 1, so the same test finds it.
bool anyControl(std::uint64_t word) { return anyBelow(word, 0x20) || anyBelow(word ^ (kEveryByte * 0x7F), 1); }

// Writes one byte, or four for a control character: a newline becomes \x0A. Returns the cursor
// after them.
char* escapedByte(char* at, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (!isControl(byte)) {
    *at++ = c;
    return at;
  }
  *at++ = '\\';
  *at++ = 'x';
  *at++ = kHexDigits[byte >> 4];
  *at++ = kHexDigits[byte & 0xF];
  return at;
}

}  // namespace

TextArguments& TextArguments::text(std::string_view text) {
  // The cursor moves in a local copy and is stored back at each return, so the caller's pointer
  // advances once for the whole text.
  char* at = at_;
  const char* from = text.data();
  const std::size_t size = text.size();
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::uint64_t word = 0;
  std::size_t done = 0;
  while (size - done >= kWord) {
    // memcpy reads the eight bytes at whatever alignment the text has.
    std::memcpy(&word, from + done, kWord);
    if (anyControl(word)) break;
    std::memcpy(at, &word, kWord);
    at += kWord;
    done += kWord;
  }
  // The last eight bytes at once where they overlap those already copied and hold no control character.
  if (done < size && done >= kWord && size >= kWord) {
    std::memcpy(&word, from + size - kWord, kWord);
    if (!anyControl(word)) {
      std::memcpy(at - (done - (size - kWord)), &word, kWord);
      at_ = at + (size - done);
      return *this;
    }
  }
  for (; done < size; ++done) at = escapedByte(at, from[done]);
  at_ = at;
  return *this;
}

TextArguments& TextArguments::integer(std::int64_t value) {
  // The number writers return the position after what they wrote. As at_ refers to the caller's
  // own pointer, chained calls and the caller's later writes go on from there.
  at_ = writeInteger(at_, value);
  return *this;
}

TextArguments& TextArguments::number(double value) {
  at_ = writeNumber(at_, value);
  return *this;
}

TextArguments& TextArguments::offset(std::uint32_t offset) {
  at_ = writeOffset(at_, offset);
  return *this;
}

TextArguments& TextArguments::hexBytes(std::string_view bytes) {
  at_ = writeHexBytes(at_, bytes);
  return *this;
}

char* writeJsonString(char* at, std::string_view text) {
  *at++ = '"';
  for (const char c : text) {
    // The unsigned value keeps bytes from 0x80 up out of the control test and makes the shift
    // below index the digits correctly; such bytes are copied as they are.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *at++ = '\\';
      *at++ = c;
    } else if (isControl(byte)) {
      at = std::copy_n("\\u00", 4, at);
      *at++ = kHexDigits[byte >> 4];
      *at++ = kHexDigits[byte & 0xF];
    } else {
      *at++ = c;
    }
  }
  *at++ = '"';
  return at;
}

void appendJsonString(std::string& out, std::string_view text) {
  constexpr std::size_t kMostPerByte = 6;  // "\u00XX"
  constexpr std::size_t kQuotes = 2;
  // Grows the string to the worst case, writes in place, then cuts it to the real end: for "abc"
  // that is 20 bytes of room, cut to 5. The text must not be a view into out, since the first
  // resize may move its storage.
  const std::size_t at = out.size();
  out.resize(at + text.size() * kMostPerByte + kQuotes);
  char* const end = writeJsonString(out.data() + at, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void JsonFields::name(std::string_view name) {
  // The comma goes before every field but the first this object writes, so each JSON object needs
  // its own JsonFields, and whatever the caller writes before it must bring its own comma.
  if (!first_) *at_++ = ',';
  first_ = false;
  at_ = writeJsonString(at_, name);
  *at_++ = ':';
}

JsonFields& JsonFields::text(std::string_view name, std::string_view text) {
  this->name(name);
  at_ = writeJsonString(at_, text);
  return *this;
}

JsonFields& JsonFields::integer(std::string_view name, std::int64_t value) {
  this->name(name);
  at_ = writeInteger(at_, value);
  return *this;
}

JsonFields& JsonFields::number(std::string_view name, double value) {
  this->name(name);
  const bool finite = std::isfinite(value);
  if (!finite) *at_++ = '"';
  at_ = writeNumber(at_, value);
  if (!finite) *at_++ = '"';
  return *this;
}

JsonFields& JsonFields::hexBytes(std::string_view name, std::string_view bytes) {
  this->name(name);
  *at_++ = '"';
  at_ = writeHexBytes(at_, bytes);
  *at_++ = '"';
  return *this;
}

JsonFields& JsonFields::null(std::string_view name) {
  this->name(name);
  at_ = std::copy_n("null", 4, at_);
  return *this;
}

// --- The kinds' descriptions that do not fit on a line of the header ----------------------------------

namespace {
// Held as 64-bit so that one range can span negative 32-bit values and the full unsigned range.
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
}  // namespace

SetEffect::Pattern SetEffect::parse(SubjectWords& in) {
  Pattern pattern{in.reader().string("a variable name"), std::nullopt};
  if (in.reader().takeIf("=")) pattern.value = in.reader().number("value");
  return pattern;
}

// The changed flag plays no part, so a write that left the variable as it was still matches.
// Without a value in the pattern, the name alone decides.
bool SetEffect::matches(const Pattern& pattern, const EffectContext& context) const {
  return sameSubject(pattern, context) && (!pattern.value || equalValues(*pattern.value, value));
}

// A negative value stands for its two's complement, as the module's 32-bit argument holds it.
void KeyEffect::readModifier(Pattern& pattern, Reader& reader) {
  if (pattern.value) failAt(reader.line(), "two values");
  // The range lets the cast lose nothing but the sign: -1 becomes 4294967295, and an expectation
  // written either way matches the same event.
  pattern.value = static_cast<std::uint32_t>(reader.integer("key value", kInt32Min, kUint32Max));
}

void WaveEffect::readModifier(Pattern& pattern, Reader& reader) {
  if (pattern.flags) failAt(reader.line(), "two flags");
  pattern.flags = reader.uint32("flags");
}

IpcEffect::Pattern IpcEffect::parse(SubjectWords& in) {
  Reader& reader = in.reader();
  Pattern pattern;
  const std::string direction = reader.bare("read or write");
  // Only the fields of the chosen direction are filled. The word "refused" is not accepted, so an
  // expectation cannot name a refused block.
  if (direction == "write") {
    pattern.write = true;
    pattern.offset = reader.uint32("offset");
    const std::string hex = reader.string("the bytes in hex");
    const auto bytes = parseHexBytes(hex);
    // The dereference that follows counts on failAt not returning.
    if (!bytes) failAt(reader.line(), "bad hex bytes \"" + shown(hex) + "\" (two hex digits a byte, as \"00FF\")");
    pattern.bytes = *bytes;
  } else if (direction == "read") {
    pattern.offset = reader.uint32("offset");
    pattern.size = reader.uint32("size");
  } else {
    failAt(reader.line(), "expected read or write after ipc, found '" + shown(direction) + "'");
  }
  return pattern;
}

bool IpcEffect::matches(const Pattern& pattern, const EffectContext&) const {
  // Compares decoded bytes, not hex text, so the length must agree too. A refused entry matches
  // neither form.
  if (pattern.write) return op == IpcEntry::Write && offset == pattern.offset && bytes == pattern.bytes;
  return op == IpcEntry::Read && offset == pattern.offset && size == pattern.size;
}

ImageEffect::Pattern ImageEffect::parse(SubjectWords& in) {
  Pattern pattern;
  // Separate statements keep the reads in the order of the words: gauge, icon, image.
  pattern.gauge = in.gauge("a gauge name");
  pattern.icon = in.reader().uint32("icon index");
  pattern.image = in.reader().uint32("image index");
  return pattern;
}

ClickEffect::Pattern ClickEffect::parse(SubjectWords& in) {
  Reader& reader = in.reader();
  Pattern pattern;
  // A gauge's name comes first unless the next word is already the area.
  const Word* next = reader.peek();
  // A bare number or a bare none is the area; a quoted word is taken as a gauge name even when it
  // looks like a number. So "click 3" means area 3 on any gauge.
  const bool isArea =
      next != nullptr && !next->quoted && (next->text == kNoArea || parseInteger(next->text, 0, kUint32Max).has_value());
  if (next != nullptr && !isArea) pattern.gauge = in.gauge("a gauge name");
  // Taking none leaves the area at 0, the value an effect carries for a click that hit no area.
  if (!reader.takeIf("none")) pattern.area = reader.uint32("area index (or none)");
  return pattern;
}

namespace {
// Indexed by IpcEntry's value, so the order must follow that enum.
constexpr std::string_view kIpcOps[] = {"read", "write", "refused"};
}  // namespace

void IpcEffect::writeText(TextArguments& out) const {
  out.word(kIpcOps[static_cast<std::size_t>(op)]).space();
  switch (op) {
    case IpcEntry::Read: out.offset(offset).space().integer(size); break;
    case IpcEntry::Write:
      out.offset(offset);
      // A write without bytes ends after the offset, with no trailing space.
      if (!bytes.empty()) out.space().hexBytes(bytes);
      break;
    case IpcEntry::Refused: out.text(reason); break;
  }
}

void IpcEffect::writeJson(JsonFields& out) const {
  out.text("op", kIpcOps[static_cast<std::size_t>(op)]);
  switch (op) {
    case IpcEntry::Read: out.integer("offset", offset).integer("size", size); break;
    case IpcEntry::Write: out.integer("offset", offset).hexBytes("bytes", bytes); break;
    case IpcEntry::Refused: out.text("reason", reason); break;
  }
}

void ClickEffect::writeText(TextArguments& out) const {
  out.integer(x).space().integer(y).space();
  if (area == 0) {
    out.word(kNoArea);
  } else {
    out.integer(area);
  }
}

void ClickEffect::writeJson(JsonFields& out) const {
  out.integer("x", x).integer("y", y);
  if (area == 0) {
    out.null("area");
  } else {
    out.integer("area", area);
  }
}

void GroundEffect::writeText(TextArguments& out) const {
  out.word(mode).word(" speed ").number(speed).word(" heading ").number(heading).word(" order ");
  // The flag decides, not the number: 0 is a valid heading order and must not read as none.
  if (ordered) {
    out.number(order);
  } else {
    out.word(kNoOrder);
  }
  out.word(" lat ").number(latitude).word(" lon ").number(longitude);
  if (!note.empty()) out.space().text(note);
}

void GroundEffect::writeJson(JsonFields& out) const {
  out.text("mode", mode).number("speed", speed).number("heading", heading);
  if (ordered) {
    out.number("order", order);
  } else {
    out.null("order");
  }
  out.number("lat", latitude).number("lon", longitude);
  // The key is left out when there is no note, where a missing order is written as null.
  if (!note.empty()) out.text("note", note);
}

// --- Across the kinds ------------------------------------------------------------------------------

std::string_view kindName(std::size_t kind) { return kind < kKindNames.size() ? kKindNames[kind] : std::string_view("?"); }

namespace {

// Calls `f` with each kind's record type (as a null pointer of it) and its place, in EffectFields' order.
template <typename F, std::size_t... I>
void forEachKind(F&& f, std::index_sequence<I...>) {
  (f(static_cast<std::variant_alternative_t<I, EffectFields>*>(nullptr), I), ...);
}
template <typename F>
void forEachKind(F&& f) {
  // The null pointer only carries the type. A callback can then use if constexpr on it, so a kind
  // without parse or kModifier compiles without them.
  forEachKind(f, std::make_index_sequence<kEffectKinds>());
}

}  // namespace

const std::vector<std::string>& expectableKindNames() {
  // Built on the first call and kept, so the reference stays valid. GroundEffect is absent because
  // it has no parse.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    forEachKind([&]<typename Kind>(Kind*, std::size_t) {
      if constexpr (Expectable<Kind>) list.emplace_back(Kind::kName);
    });
    return list;
  }();
  return names;
}

std::optional<EffectPattern> readPattern(SubjectWords& in, std::string_view word) {
  std::optional<EffectPattern> pattern;
  forEachKind([&]<typename Kind>(Kind*, std::size_t) {
    if constexpr (Expectable<Kind>) {
      // Parsing consumes words, so it runs only for the kind that was named; an unknown word
      // leaves the reader untouched. Placing by index gives the pattern the same index as its
      // kind: "key" yields index 3, as in EffectFields.
      if (!pattern && word == Kind::kName) pattern.emplace(std::in_place_index<kindIndex<Kind>()>, Kind::parse(in));
    }
  });
  return pattern;
}

const std::vector<std::string>& kindModifierWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list;
    forEachKind([&]<typename Kind>(Kind*, std::size_t) {
      if constexpr (Modified<Kind>) list.emplace_back(Kind::kModifier.word);
    });
    return list;
  }();
  return words;
}

std::optional<std::size_t> kindOfModifier(std::string_view word) {
  std::optional<std::size_t> kind;
  forEachKind([&]<typename Kind>(Kind*, std::size_t index) {
    if constexpr (Modified<Kind>) {
      if (!kind && word == Kind::kModifier.word) kind = index;
    }
  });
  return kind;
}

std::string_view modifierShown(std::size_t kind) {
  std::string_view shown;
  forEachKind([&]<typename Kind>(Kind*, std::size_t index) {
    if constexpr (Modified<Kind>) {
      if (index == kind) shown = Kind::kModifier.shown;
    }
  });
  return shown;
}

void readModifier(EffectPattern& pattern, Reader& reader) {
  forEachKind([&]<typename Kind>(Kind*, std::size_t) {
    if constexpr (Modified<Kind>) {
      // A pattern of a kind without a modifier passes through with nothing read and no error, so
      // the caller first has to compare kindOfModifier's answer with the pattern's index.
      if (auto* own = std::get_if<typename Kind::Pattern>(&pattern)) Kind::readModifier(*own, reader);
    }
  });
}

SubjectKey subjectOf(const EffectPattern& pattern) {
  SubjectKey subject;
  forEachKind([&]<typename Kind>(Kind*, std::size_t) {
    // Goes through the kinds because a Pattern does not know its own. A text subject views the
    // pattern's string and lasts only as long as that does; a ground pattern gives By::Nothing.
    if (const auto* own = std::get_if<typename Kind::Pattern>(&pattern)) subject = Kind::subjectOf(*own);
  });
  return subject;
}

SubjectKey subjectOf(const Effect& effect) {
  // Image and click effects give a gauge subject with empty text, as the effect holds only a
  // source index; the name has to come from the caller.
  return std::visit([](const auto& fields) { return fields.subject(); }, effect.fields);
}

std::size_t lineRoom(const Effect& effect, std::string_view source) {
  // Tick, tabs or the JSON line's frame, field names, numbers: well within this; each byte of a
  // text takes at most six ("\u00XX"), hex bytes two.
  constexpr std::size_t kFixedRoom = 256;
  constexpr std::size_t kMostPerTextByte = 6;
  // For a set of "3D Crew" from "start" the texts come to 12 bytes, giving 256 + 6 * 12 = 328. A
  // new text field must be handed to eachText or it is not counted here.
  std::size_t texts = source.size();
  // eachText only reads the texts here.
  std::visit([&](auto& kind) { kind.eachText([&](std::string_view text) { texts += text.size(); }); },
             const_cast<EffectFields&>(effect.fields));
  return kFixedRoom + kMostPerTextByte * texts;
}

bool shownInTrace(const Effect& effect, bool allWrites) {
  if (allWrites) return true;
  const auto* set = std::get_if<SetEffect>(&effect.fields);
  // Kinds other than set have no changed flag and are always shown.
  return set == nullptr || set->changed;
}

Closeness closeness(const EffectPattern& pattern, const Effect& effect, const EffectContext& context) {
  return std::visit(
      [&](const auto& fields) {
        // A pattern of another kind holds no pattern of this one.
        const auto* own = std::get_if<typename std::decay_t<decltype(fields)>::Pattern>(&pattern);
        if (own == nullptr) return Closeness::Other;
        // The full match is tested first, since a matching effect would usually pass sameSubject
        // too. Looking for key 5 with value 1, key 5 with value 2 is SameSubject, key 6 is
        // SameKind and a wave is Other. Commands, boxes, pauses and windows accept any subject, so
        // their misses are always SameSubject.
        if (fields.matches(*own, context)) return Closeness::Match;
        return fields.sameSubject(*own, context) ? Closeness::SameSubject : Closeness::SameKind;
      },
      effect.fields);
}

}  // namespace kavelsim
