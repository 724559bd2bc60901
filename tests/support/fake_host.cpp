/*
 * Plays the host's side of the module's interface in memory. The constructor puts static functions
 * into the service table and the platform hooks; these find the live object through one file-wide
 * pointer, look values up in its maps and vectors, and append what the module does to a single
 * list, so the order holds across different kinds of effect. Tests prepare variables, tokens and
 * windows first, let the module run, then filter that list. The destructor takes the table and the
 * hooks away again.
 */
#include "tests/support/fake_host.h"

#include <cstring>

#include "module/catalogue.h"
#include "module/linkage.h"
#include "platform/portable/host.h"

namespace kavel::test {
namespace {
// The table's functions get no object pointer and the hooks get a null context, so this is their
// only way to the host. It is set only while a host lives, and a call outside that time would
// dereference null.
FakeHost* installed = nullptr;
constexpr std::int32_t kMissingId = -1;
}  // namespace

struct FakeHostAccess {
  // The record carries the question and the answer: its id is read and its value overwritten. A
  // token no test has set reads as 0.0.
  static void KAVEL_CALL lookupToken(TokenVariable* record) {
    auto& tokens = installed->tokens_;
    const auto it = tokens.find(record->id);
    record->value = it == tokens.end() ? 0.0 : it->second;
  }
  static std::int32_t KAVEL_CALL triggerKey(std::uint32_t id, std::uint32_t value) {
    installed->effects_.push_back({Effect::Key, id, static_cast<double>(value), {}});
    return 1;
  }
  // Only looks the name up and gives -1 for an unknown one, whereas registerName creates it with
  // 0.0.
  static std::int32_t KAVEL_CALL check(const char* name) {
    const auto it = installed->ids_.find(name);
    return it == installed->ids_.end() ? kMissingId : it->second;
  }
  static std::int32_t KAVEL_CALL registerName(const char* name) { return installed->create(name); }
  static double KAVEL_CALL get(std::int32_t id) {
    // With three variables the ids 0 to 2 are valid; anything else, such as the -1 of a failed
    // check, reads as 0.0.
    if (id < 0 || static_cast<std::size_t>(id) >= installed->values_.size()) return 0.0;
    return installed->values_[static_cast<std::size_t>(id)];
  }
  static void KAVEL_CALL set(std::int32_t id, double value) {
    // A write to an unknown id is dropped and leaves no effect, so it does not show in writesOf
    // either.
    if (id < 0 || static_cast<std::size_t>(id) >= installed->values_.size()) return;
    installed->values_[static_cast<std::size_t>(id)] = value;
    // Recorded even when the value is the same as before, and under the variable's name, not its
    // id, because tests ask by name.
    installed->effects_.push_back({Effect::Set, 0, value, installed->names_[static_cast<std::size_t>(id)]});
  }
  static std::uint32_t KAVEL_CALL windowVisible(std::uint32_t id) {
    const auto it = installed->windows_.find(id);
    return it != installed->windows_.end() && it->second ? 1u : 0u;
  }
  static void KAVEL_CALL closeWindow(std::uint32_t id) {
    // The indexing also adds a window that no test has shown, and the effect is recorded even if
    // the window was already closed.
    installed->windows_[id] = false;
    installed->effects_.push_back({Effect::WindowClose, id, 0.0, {}});
  }
  // The stage functions ignore the element they are given and note only that they were called;
  // install and generate also keep their value, in the effect's id.
  static void stage(const char* name) { installed->effects_.push_back({Effect::Stage, 0, 0.0, name}); }
  static void KAVEL_CALL query(ElementHeader*) { stage("query"); }
  static void KAVEL_CALL initialize(ElementHeader*) { stage("initialize"); }
  static void KAVEL_CALL update(ElementHeader*) { stage("update"); }
  static void KAVEL_CALL draw(ElementHeader*) { stage("draw"); }
  static void KAVEL_CALL kill(ElementHeader*) { stage("kill"); }
  static void KAVEL_CALL install(ElementHeader*, std::uint32_t value) {
    installed->effects_.push_back({Effect::Stage, value, 0.0, "install"});
  }
  static void KAVEL_CALL generate(ElementHeader*, std::uint32_t value) {
    installed->effects_.push_back({Effect::Stage, value, 0.0, "generate"});
  }
  static void wave(void*, const char* path, std::uint32_t flags) {
    installed->effects_.push_back({Effect::Wave, flags, 0.0, path});
  }
  static void command(void*, const char* text) { installed->effects_.push_back({Effect::Command, 0, 0.0, text}); }
  static void box(void*, const char* text) { installed->effects_.push_back({Effect::Box, 0, 0.0, text}); }
  static void pause(void*, std::uint32_t ms) { installed->effects_.push_back({Effect::Pause, ms, 0.0, {}}); }
  static platform::UtcTime clock(void*) { return installed->clock_; }
};

FakeHost::FakeHost() {
  installed = this;
  services.lookupTokenVariable = FakeHostAccess::lookupToken;
  services.triggerKeyEvent = FakeHostAccess::triggerKey;
  services.checkNamedVariable = FakeHostAccess::check;
  services.registerNamedVariable = FakeHostAccess::registerName;
  services.getNamedVariableValue = FakeHostAccess::get;
  services.setNamedVariableValue = FakeHostAccess::set;
  services.isPanelWindowVisible = FakeHostAccess::windowVisible;
  services.closePanelWindow = FakeHostAccess::closeWindow;
  services.elementListQuery = FakeHostAccess::query;
  services.elementListInitialize = FakeHostAccess::initialize;
  services.elementListUpdate = FakeHostAccess::update;
  services.elementListDraw = FakeHostAccess::draw;
  services.elementListKill = FakeHostAccess::kill;
  services.elementListInstall = FakeHostAccess::install;
  services.elementListGenerate = FakeHostAccess::generate;
  ImportTable.entries[0].table = &services;
  portable::installHostHooks({.context = nullptr,
                              .playWave = FakeHostAccess::wave,
                              .sendCommandString = FakeHostAccess::command,
                              .messageBox = FakeHostAccess::box,
                              .pause = FakeHostAccess::pause,
                              .utcNow = FakeHostAccess::clock});
}

FakeHost::~FakeHost() {
  // The table is a member of this object, so the module's pointer to it must be gone before the
  // object is.
  ImportTable.entries[0].table = nullptr;
  portable::removeHostHooks();
  installed = nullptr;
}

FakeHost& FakeHost::current() { return *installed; }

// An id is the variable's index in both names_ and values_, so the two must grow together and
// nothing may be removed. With three variables a new name gets id 3; creating it again returns 3
// and ignores the value passed, leaving the stored one.
std::int32_t FakeHost::create(const std::string& name, double value) {
  const auto it = ids_.find(name);
  if (it != ids_.end()) return it->second;
  // Taken before the vectors grow, while their size is still the index of the new entry.
  const auto id = static_cast<std::int32_t>(values_.size());
  ids_[name] = id;
  names_.push_back(name);
  values_.push_back(value);
  return id;
}

void FakeHost::createPanelVariables() {
  for (const NamedVariableInfo& info : kLookedUpVariables) create(info.name);
}

bool FakeHost::exists(const std::string& name) const { return ids_.count(name) != 0; }

double FakeHost::value(const std::string& name) const {
  const auto it = ids_.find(name);
  return it == ids_.end() ? 0.0 : values_[static_cast<std::size_t>(it->second)];
}

// Returns copies in recorded order, which stay valid after clearEffects, unlike the reference that
// effects() gives.
std::vector<Effect> FakeHost::effectsOf(Effect::Kind kind) const {
  std::vector<Effect> out;
  for (const Effect& effect : effects_)
    if (effect.kind == kind) out.push_back(effect);
  return out;
}

std::vector<std::uint32_t> FakeHost::keyIds() const {
  std::vector<std::uint32_t> out;
  for (const Effect& effect : effects_)
    if (effect.kind == Effect::Key) out.push_back(effect.id);
  return out;
}

std::vector<std::string> FakeHost::commands() const {
  std::vector<std::string> out;
  for (const Effect& effect : effects_)
    if (effect.kind == Effect::Command) out.push_back(effect.text);
  return out;
}

// The kind is tested as well because other effects use text for paths, commands or stage names,
// which could equal a variable's name.
int FakeHost::writesOf(const std::string& name) const {
  int count = 0;
  for (const Effect& effect : effects_)
    if (effect.kind == Effect::Set && effect.text == name) ++count;
  return count;
}

}  // namespace kavel::test
