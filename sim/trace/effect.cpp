/*
 * Renders effects in their two written forms and decides how closely one answers an expectation's
 * pattern. Each kind is a record in a variant, and std::visit takes an effect to its own record's
 * methods. A record describes itself by chained calls on a writer, which does the escaping and, in
 * JSON, the commas. The numeric value of a kind doubles as its place in the variant and in the
 * name table, and a compile-time check holds that order.
 */
#include "sim/trace/effect.h"

#include <array>
#include <cmath>
#include <utility>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

template <std::size_t... I>
constexpr bool kindsInOrder(std::index_sequence<I...>) {
  return ((std::variant_alternative_t<I, EffectFields>::kKind == static_cast<EffectKind>(I)) && ...);
}
// Effect::kind() casts the variant's index straight to an EffectKind, so two records in swapped
// places would carry each other's kind. A kind added to the enum after the last record passes this
// check.
static_assert(kindsInOrder(std::make_index_sequence<std::variant_size_v<EffectFields>>()),
              "EffectFields lists the kinds in EffectKind's order");

template <std::size_t... I>
constexpr auto kindNames(std::index_sequence<I...>) {
  return std::array<std::string_view, sizeof...(I)>{std::variant_alternative_t<I, EffectFields>::kName...};
}
constexpr auto kKindNames = kindNames(std::make_index_sequence<std::variant_size_v<EffectFields>>());

}  // namespace

// Joins the texts end to end in eachText's order. The views in the copied record still point at
// the source's strings; from here on only their lengths count.
void KeptEffect::keep(const Effect& effect) {
  effect_ = effect;
  texts_.clear();
  std::visit([&](auto& fields) { fields.eachText([&](std::string_view text) { texts_.append(text); }); },
             effect_.fields);
}

Effect KeptEffect::effect() const {
  Effect out = effect_;
  std::size_t at = 0;
  std::visit(
      [&](auto& fields) {
        fields.eachText([&](std::string_view& text) {
          // The old view supplies just its length, so its characters need not exist any more. With
          // 4 bytes written and an empty reason, bytes takes positions 0 to 3 and reason starts at
          // 4 with length 0. This relies on eachText visiting the fields in the same order as in
          // keep().
          text = std::string_view(texts_.data() + at, text.size());
          at += text.size();
        });
      },
      out.fields);
  return out;
}

TextArguments& TextArguments::text(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isControl(byte)) {
      out_.append("\\x");
      out_.push_back(kHexDigits[byte >> 4]);
      out_.push_back(kHexDigits[byte & 0xF]);
    } else {
      out_.push_back(c);
    }
  }
  return *this;
}

TextArguments& TextArguments::word(std::string_view word) {
  out_.append(word);
  return *this;
}

TextArguments& TextArguments::integer(std::int64_t value) {
  appendInteger(out_, value);
  return *this;
}

TextArguments& TextArguments::number(double value) {
  appendNumber(out_, value);
  return *this;
}

TextArguments& TextArguments::offset(std::uint32_t offset) {
  appendOffset(out_, offset);
  return *this;
}

TextArguments& TextArguments::hexBytes(std::string_view bytes) {
  appendHexBytes(out_, bytes);
  return *this;
}

TextArguments& TextArguments::space() {
  out_.push_back(' ');
  return *this;
}

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (isControl(byte)) {
      out.append("\\u00");
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

void JsonFields::name(std::string_view name) {
  // Each field method calls this first, so a comma lands before every field but the first: id 7
  // and value 1 give "id":7,"value":1.
  if (!first_) out_.push_back(',');
  first_ = false;
  appendJsonString(out_, name);
  out_.push_back(':');
}

JsonFields& JsonFields::text(std::string_view name, std::string_view text) {
  this->name(name);
  appendJsonString(out_, text);
  return *this;
}

JsonFields& JsonFields::integer(std::string_view name, std::int64_t value) {
  this->name(name);
  appendInteger(out_, value);
  return *this;
}

JsonFields& JsonFields::number(std::string_view name, double value) {
  this->name(name);
  const bool finite = std::isfinite(value);
  if (!finite) out_.push_back('"');
  appendNumber(out_, value);
  if (!finite) out_.push_back('"');
  return *this;
}

JsonFields& JsonFields::hexBytes(std::string_view name, std::string_view bytes) {
  this->name(name);
  out_.push_back('"');
  appendHexBytes(out_, bytes);
  out_.push_back('"');
  return *this;
}

JsonFields& JsonFields::null(std::string_view name) {
  this->name(name);
  out_.append("null");
  return *this;
}

// --- The kinds' descriptions that do not fit on a line of the header ----------------------------------

bool SetEffect::matches(const EffectPattern& pattern, const EffectContext& context) const {
  // A pattern without a value accepts any write to the variable, and testing for it first keeps an
  // absent value from being dereferenced.
  return sameSubject(pattern, context) && (!pattern.setValue || equalValues(*pattern.setValue, value));
}

namespace {
// Indexed by IpcEntry, so the order must stay Read, Write, Refused.
constexpr std::string_view kIpcOps[] = {"read", "write", "refused"};
}  // namespace

void IpcEffect::writeText(TextArguments& out) const {
  out.word(kIpcOps[static_cast<std::size_t>(op)]).space();
  switch (op) {
    case IpcEntry::Read: out.offset(offset).space().integer(size); break;
    case IpcEntry::Write:
      out.offset(offset);
      if (!bytes.empty()) out.space().hexBytes(bytes);
      break;
    case IpcEntry::Refused: out.text(reason); break;
  }
}

void IpcEffect::writeJson(JsonFields& out) const {
  out.text("op", kIpcOps[static_cast<std::size_t>(op)]);
  switch (op) {
    case IpcEntry::Read: out.integer("offset", offset).integer("size", size); break;
    // The bytes field is written even when there are none, whereas the text form then stops after
    // the offset.
    case IpcEntry::Write: out.integer("offset", offset).hexBytes("bytes", bytes); break;
    case IpcEntry::Refused: out.text("reason", reason); break;
  }
}

bool IpcEffect::matches(const EffectPattern& pattern, const EffectContext&) const {
  // A refused block matches neither way, since one return requires a write and the other a read.
  if (pattern.ipcWrite) return op == IpcEntry::Write && offset == pattern.id && bytes == pattern.bytes;
  return op == IpcEntry::Read && offset == pattern.id && size == pattern.size;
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
  // Area 0 means that no area was hit; null keeps a reader from taking it for an area number.
  if (area == 0) {
    out.null("area");
  } else {
    out.integer("area", area);
  }
}

void GroundEffect::writeText(TextArguments& out) const {
  out.word(mode).word(" speed ").number(speed).word(" heading ").number(heading).word(" order ");
  // Without an order the number in the field is ignored, and a word stands in its place so that
  // the words after it keep their positions.
  if (ordered) {
    out.number(order);
  } else {
    out.word(kNoOrder);
  }
  out.word(" lat ").number(latitude).word(" lon ").number(longitude);
}

void GroundEffect::writeJson(JsonFields& out) const {
  out.text("mode", mode).number("speed", speed).number("heading", heading);
  if (ordered) {
    out.number("order", order);
  } else {
    out.null("order");
  }
  out.number("lat", latitude).number("lon", longitude);
}

// --- Across the kinds ------------------------------------------------------------------------------

std::string_view kindName(EffectKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A kind without a record has no entry in the table and yields "?".
  return index < kKindNames.size() ? kKindNames[index] : std::string_view("?");
}

bool shownInTrace(const Effect& effect, bool allWrites) {
  if (allWrites) return true;
  // get_if gives null for the other kinds, so they show whatever allWrites says.
  const auto* set = std::get_if<SetEffect>(&effect.fields);
  return set == nullptr || set->changed;
}

Closeness closeness(const EffectPattern& pattern, const Effect& effect, const EffectContext& context) {
  // The kind is compared first because a pattern's id means different things by kind: a key's id
  // for one, milliseconds for a pause.
  if (effect.kind() != pattern.kind) return Closeness::Other;
  return std::visit(
      [&](const auto& fields) {
        // For a key pattern with id 5 and value 1, the effect "5 1" is Match, "5 0" is SameSubject
        // and "6 1" is SameKind.
        if (fields.matches(pattern, context)) return Closeness::Match;
        return fields.sameSubject(pattern, context) ? Closeness::SameSubject : Closeness::SameKind;
      },
      effect.fields);
}

}  // namespace kavelsim
