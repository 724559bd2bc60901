/*
 * Puts a noting table between the module and the host's services, stores each gauge's run of calls
 * as a list, equal runs sharing one, and later issues the same calls straight to the host. The
 * service functions are plain functions, so they share file-level state that the HostCallReplay
 * constructor sets: one replay object can be in use at a time. Noting goes record(), the gauge's
 * entries, take() for that gauge, serve(). Replaying goes answerFromLists(), replay() for each
 * list, then serve() to give the icons their own logic back.
 */
#include "tests/bench/host_call_replay.h"

#include <dlfcn.h>

#include <bit>
#include <cstring>
#include <stdexcept>

#include "sim/host/panel_host.h"

namespace kavel::bench {
namespace {

// What the service functions reach: they are plain functions, as the host's are.
const HostPanelServices* host = nullptr;
const kavelsim::PanelHost* panel = nullptr;

struct Pending {
  std::vector<Call> calls;
  std::vector<double> answers;
};
std::vector<Pending> pending;  // by placed gauge

// Keeps the logic found at construction, since iconsUse() overwrites the element's own update
// pointer and needs this copy to restore it.
struct Icon {
  IconElement* icon;
  ElementUpdateCallback logic;
};
std::vector<Icon> icons;
// The answers of the list a replay calls.
const double* answerAt = nullptr;
const double* answerEnd = nullptr;

// Called before the host is, so a service that an icon's logic calls from within an element stage
// is noted after that stage. The current gauge must be below the count given to the constructor.
void note(Service service, const void* pointer, std::uint32_t a = 0, std::uint32_t b = 0, double value = 0.0) {
  pending[panel->currentGauge()].calls.push_back(Call{service, pointer, a, b, value});
}

void KAVEL_CALL noteToken(TokenVariable* record) {
  note(Service::Token, record);
  host->lookupTokenVariable(record);
}
std::int32_t KAVEL_CALL noteKey(std::uint32_t id, std::uint32_t value) {
  note(Service::Key, nullptr, id, value);
  return host->triggerKeyEvent(id, value);
}
// The address of the name is noted, not its text: the text must still be there at replay, and
// equal names at two addresses count as different calls.
std::int32_t KAVEL_CALL noteCheck(const char* name) {
  note(Service::Check, name);
  return host->checkNamedVariable(name);
}
std::int32_t KAVEL_CALL noteRegister(const char* name) {
  note(Service::Register, name);
  return host->registerNamedVariable(name);
}
// A negative id survives the unsigned field: -1 is noted as 4294967295, and serveGet() casts it
// back to -1.
double KAVEL_CALL noteGet(std::int32_t id) {
  note(Service::Get, nullptr, static_cast<std::uint32_t>(id));
  return host->getNamedVariableValue(id);
}
void KAVEL_CALL noteSet(std::int32_t id, double value) {
  note(Service::Set, nullptr, static_cast<std::uint32_t>(id), 0, value);
  host->setNamedVariableValue(id, value);
}
std::uint32_t KAVEL_CALL noteVisible(std::uint32_t id) {
  note(Service::Visible, nullptr, id);
  return host->isPanelWindowVisible(id);
}
void KAVEL_CALL noteClose(std::uint32_t id) {
  note(Service::Close, nullptr, id);
  host->closePanelWindow(id);
}
// Service and member are template arguments because a table slot holds a bare function pointer:
// each instantiation is a function of its own with both built in.
template <Service S, auto Member>
void KAVEL_CALL noteStage(ElementHeader* root) {
  note(S, root);
  (host->*Member)(root);
}
template <Service S, auto Member>
void KAVEL_CALL noteValueStage(ElementHeader* root, std::uint32_t value) {
  note(S, root, value);
  (host->*Member)(root, value);
}

HostPanelServices noting() {
  HostPanelServices table{};
  table.lookupTokenVariable = noteToken;
  table.triggerKeyEvent = noteKey;
  table.checkNamedVariable = noteCheck;
  table.registerNamedVariable = noteRegister;
  table.getNamedVariableValue = noteGet;
  table.setNamedVariableValue = noteSet;
  table.isPanelWindowVisible = noteVisible;
  table.closePanelWindow = noteClose;
  table.elementListQuery = noteStage<Service::Query, &HostPanelServices::elementListQuery>;
  table.elementListInitialize = noteStage<Service::Initialize, &HostPanelServices::elementListInitialize>;
  table.elementListUpdate = noteStage<Service::Update, &HostPanelServices::elementListUpdate>;
  table.elementListDraw = noteStage<Service::Draw, &HostPanelServices::elementListDraw>;
  table.elementListKill = noteStage<Service::Kill, &HostPanelServices::elementListKill>;
  table.elementListInstall = noteValueStage<Service::Install, &HostPanelServices::elementListInstall>;
  table.elementListGenerate = noteValueStage<Service::Generate, &HostPanelServices::elementListGenerate>;
  return table;
}
HostPanelServices notingTable = noting();

// --- Icons: their own logic, noted, or answering from a list ------------------------------------------

double KAVEL_CALL iconNoted(ElementHeader* element) {
  // The callback is handed just the element, so its own logic is found by the header's address.
  for (const Icon& icon : icons) {
    if (&icon.icon->header != element) continue;
    const double image = icon.logic(element);
    pending[panel->currentGauge()].answers.push_back(image);
    return image;
  }
  return 0.0;
}
// Hands out answers in the order they are asked for, without looking at the element, so the host
// must ask its icons in the order noted. With answers 2 and 5, a third request gets 0.0.
double KAVEL_CALL iconAnswers(ElementHeader*) { return answerAt < answerEnd ? *answerAt++ : 0.0; }

// Walks the tree depth first, the root at depth 0; the limit ends the descent even where a child
// list leads back to an ancestor. Child lists end with a null pointer.
void findIcons(ElementHeader* element, int depth) {
  constexpr int kDeepest = 64;
  if (element == nullptr || depth > kDeepest) return;
  if (element->kind == KAVEL_ELEMENT_ICON) {
    auto* icon = reinterpret_cast<IconElement*>(element);
    // An icon without a callback is left out, so iconsUse() never gives it one and it takes no
    // answer from a list.
    if (icon->update != nullptr) icons.push_back(Icon{icon, icon->update});
  }
  if (element->children != nullptr)
    for (ElementHeader* const* child = element->children; *child != nullptr; ++child) findIcons(*child, depth + 1);
}

// A null callback means each icon's own logic again.
void iconsUse(ElementUpdateCallback callback) {
  for (const Icon& icon : icons) icon.icon->update = callback == nullptr ? icon.logic : callback;
}

// --- Replay ----------------------------------------------------------------------------------------------

ElementHeader* rootOf(const Call& call) { return static_cast<ElementHeader*>(const_cast<void*>(call.pointer)); }

// The serve functions drop what the host returns: the next call comes from the list, whatever the
// answer. The const cast restores the mutable pointer that noteToken() was given.
void serveToken(const Call& call) {
  host->lookupTokenVariable(static_cast<TokenVariable*>(const_cast<void*>(call.pointer)));
}
void serveKey(const Call& call) { host->triggerKeyEvent(call.a, call.b); }
void serveCheck(const Call& call) { host->checkNamedVariable(static_cast<const char*>(call.pointer)); }
void serveRegister(const Call& call) { host->registerNamedVariable(static_cast<const char*>(call.pointer)); }
void serveGet(const Call& call) { host->getNamedVariableValue(static_cast<std::int32_t>(call.a)); }
void serveSet(const Call& call) { host->setNamedVariableValue(static_cast<std::int32_t>(call.a), call.value); }
void serveVisible(const Call& call) { host->isPanelWindowVisible(call.a); }
void serveClose(const Call& call) { host->closePanelWindow(call.a); }
void serveQuery(const Call& call) { host->elementListQuery(rootOf(call)); }
void serveInitialize(const Call& call) { host->elementListInitialize(rootOf(call)); }
void serveUpdate(const Call& call) { host->elementListUpdate(rootOf(call)); }
void serveDraw(const Call& call) { host->elementListDraw(rootOf(call)); }
void serveKill(const Call& call) { host->elementListKill(rootOf(call)); }
void serveInstall(const Call& call) { host->elementListInstall(rootOf(call), call.a); }
void serveGenerate(const Call& call) { host->elementListGenerate(rootOf(call), call.a); }
void serveNothing(const Call&) {}

// Pointers are hashed by address and doubles by their bits. The two arguments share one word: a =
// 1, b = 2 gives 4294967298. Equal hashes merely pick candidates; same() decides.
std::uint64_t hashOf(std::span<const Call> calls, std::span<const double> answers) {
  constexpr std::uint64_t kStart = 14695981039346656037u;
  constexpr std::uint64_t kPrime = 1099511628211u;
  std::uint64_t hash = kStart;
  const auto mix = [&](std::uint64_t word) { hash = (hash ^ word) * kPrime; };
  for (const Call& call : calls) {
    mix(static_cast<std::uint64_t>(call.service));
    mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(call.pointer)));
    mix((static_cast<std::uint64_t>(call.a) << 32) | call.b);
    mix(std::bit_cast<std::uint64_t>(call.value));
  }
  for (const double answer : answers) mix(std::bit_cast<std::uint64_t>(answer));
  return hash;
}

// Values are compared by bits, so 0.0 and -0.0 differ while a NaN equals its own copy; plain ==
// would store a list holding a NaN anew each time.
bool sameCall(const Call& x, const Call& y) {
  return x.service == y.service && x.pointer == y.pointer && x.a == y.a && x.b == y.b &&
         std::bit_cast<std::uint64_t>(x.value) == std::bit_cast<std::uint64_t>(y.value);
}

}  // namespace

// Must stand in the order of Service's values, as replay() indexes by them; a swapped pair would
// read a call's fields as those of another service.
const ServeTable kServeHost = {serveToken,      serveKey,    serveCheck,  serveRegister, serveGet,
                               serveSet,        serveVisible, serveClose, serveQuery,    serveInitialize,
                               serveUpdate,     serveDraw,   serveKill,   serveInstall,  serveGenerate};
const ServeTable kServeNothing = {serveNothing, serveNothing, serveNothing, serveNothing, serveNothing,
                                  serveNothing, serveNothing, serveNothing, serveNothing, serveNothing,
                                  serveNothing, serveNothing, serveNothing, serveNothing, serveNothing};

// --- Lists -------------------------------------------------------------------------------------------------

bool CallLists::same(const List& list, std::span<const Call> calls, std::span<const double> answers) const {
  if (list.callCount != calls.size() || list.answerCount != answers.size()) return false;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (!sameCall(calls_[list.firstCall + i], calls[i])) return false;
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (std::bit_cast<std::uint64_t>(answers_[list.firstAnswer + i]) != std::bit_cast<std::uint64_t>(answers[i]))
      return false;
  return true;
}

// Returns the id of an equal list if there is one, otherwise appends. Ids are positions in lists_,
// so they hold as it grows.
ListId CallLists::intern(std::span<const Call> calls, std::span<const double> answers) {
  const std::uint64_t hash = hashOf(calls, answers);
  const auto [from, to] = byHash_.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (same(lists_[it->second], calls, answers)) return it->second;
  const auto id = static_cast<ListId>(lists_.size());
  // Pushed before the inserts, since the sizes up to now are the offsets: with 10 calls and 3
  // answers stored, a list of 4 calls and 1 answer becomes {10, 4, 3, 1}.
  lists_.push_back(List{calls_.size(), calls.size(), answers_.size(), answers.size()});
  calls_.insert(calls_.end(), calls.begin(), calls.end());
  answers_.insert(answers_.end(), answers.begin(), answers.end());
  byHash_.emplace(hash, id);
  return id;
}

// The span points into calls_ and may dangle after an intern() that adds a list.
std::span<const Call> CallLists::calls(ListId id) const {
  const List& list = lists_[id];
  return {calls_.data() + list.firstCall, list.callCount};
}

std::span<const double> CallLists::answers(ListId id) const {
  const List& list = lists_[id];
  return {answers_.data() + list.firstAnswer, list.answerCount};
}

// --- The replay ------------------------------------------------------------------------------------------

namespace {

// The load address of the image holding the address, or null for a null pointer or memory outside
// loaded images, such as the heap.
const void* imageOf(const void* address) {
  Dl_info info{};
  return address != nullptr && dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

}  // namespace

// Shifts by bytes: a module that moved from 0x1000 to 0x5000 turns 0x1230 into 0x5230. The keys of
// byHash_ still come from the old addresses, so this belongs after the last intern().
void CallLists::rebase(std::ptrdiff_t by) {
  for (Call& call : calls_)
    if (call.pointer != nullptr) call.pointer = static_cast<const char*>(call.pointer) + by;
}

// Takes the entry's present table and the icons' present callbacks as the originals, so it must
// run while neither is replaced.
HostCallReplay::HostCallReplay(const kavelsim::ModuleTable& table, const kavelsim::PanelHost& host, std::size_t gauges,
                               CallLists& lists)
    : table_(table), hostTable_(table.panelServicesEntry->table), lists_(lists), image_(imageOf(table.linkage)) {
  // Qualified because the parameter hides the file-level pointer of the same name.
  kavel::bench::host = static_cast<const HostPanelServices*>(hostTable_);
  panel = &host;
  pending.assign(gauges, Pending{});
  icons.clear();
  for (const kavelsim::GaugeEntry& gauge : table.gauges)
    if (gauge.header->elementList != nullptr) findIcons(gauge.header->elementList[0], 0);
}

// serve() goes first: it walks icons to restore them, and the module must still be loaded as it
// writes there.
HostCallReplay::~HostCallReplay() {
  serve();
  icons.clear();
  pending.clear();
}

void HostCallReplay::serve() {
  table_.panelServicesEntry->table = hostTable_;
  iconsUse(nullptr);
}

// Leaves pending as it is: calls noted earlier and not taken go into the next take() unless
// forget() drops them.
void HostCallReplay::record() {
  table_.panelServicesEntry->table = &notingTable;
  iconsUse(iconNoted);
}

// The service table needs no change, as replay() calls through the host pointer and not through
// the module's entry.
void HostCallReplay::answerFromLists() { iconsUse(iconAnswers); }

ListId HostCallReplay::take(std::size_t gauge) {
  Pending& noted = pending[gauge];
  // An unchanged size afterwards means an equal list was known, whose pointers were looked at when
  // it was first stored.
  const std::size_t known = lists_.size();
  const ListId id = lists_.intern(noted.calls, noted.answers);
  if (lists_.size() != known) {
    // rebase() moves every pointer by the module's own shift, which would be wrong for an address
    // outside its image.
    for (const Call& call : noted.calls)
      if (call.pointer != nullptr && imageOf(call.pointer) != image_)
        throw std::runtime_error("a host call hands an address outside the module's image: it cannot be replayed");
  }
  noted.calls.clear();
  noted.answers.clear();
  return id;
}

void HostCallReplay::forget() {
  for (Pending& noted : pending) {
    noted.calls.clear();
    noted.answers.clear();
  }
}

// The caller sets the current gauge first. Calls go out flat: those noted inside an element stage
// follow it as calls of their own, while the icons in that stage just return the list's answers.
void HostCallReplay::replay(ListId id, const ServeTable& serve) const {
  const std::span<const double> answers = lists_.answers(id);
  answerAt = answers.data();
  answerEnd = answers.data() + answers.size();
  for (const Call& call : lists_.calls(id)) serve[static_cast<std::size_t>(call.service)](call);
}

}  // namespace kavel::bench
