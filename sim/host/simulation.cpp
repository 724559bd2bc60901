/*
 * Drives one scenario against a loaded module, tick by tick, and records under which gauge and
 * tick each effect happened. run() is begin(), a step() for each tick and end(); a caller may make
 * those calls itself in that order. Within a tick the scenario's values are set first, then its
 * clicks are delivered, then the gauges run, so module code sees the tick's values. The trace
 * holds the current tick and source, which also feed clock(), so both are set before module code
 * is entered.
 */
#include "sim/host/simulation.h"

#include <algorithm>
#include <cmath>

#include "module/catalogue.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::int64_t kServiceIdCycle = 20;
constexpr std::uint32_t kInstallValue = 0;
constexpr std::uint32_t kCallbackValue = 0;

// Exact, case-sensitive match against the names the scenario leaves out.
bool isWithout(const Scenario& scenario, const char* name) {
  return std::find(scenario.without.begin(), scenario.without.end(), name) != scenario.without.end();
}

}  // namespace

// Tick 19 gives 19, tick 20 starts again at 0, and tick 43 gives 3.
std::int32_t serviceIdAt(std::int64_t tick) { return static_cast<std::int32_t>(tick % kServiceIdCycle); }

// Expects a tick at or after ticks.first. Returning early at ticks.last makes the end value exact
// and keeps the length below above zero, even for a ramp of a single tick.
double rampValue(const Action& ramp, std::int64_t tick) {
  if (tick >= ramp.ticks.last) return ramp.to;
  const double from = ramp.value;
  const double to = ramp.to;
  const auto done = static_cast<double>(tick - ramp.ticks.first);
  const auto length = static_cast<double>(ramp.ticks.last - ramp.ticks.first);
  const double span = to - from;
  // From 10 to 20 over ticks 100 to 104, tick 101 gives 10 + 10 * 1 / 4 = 12.5. A NaN end also
  // takes this way and yields NaN.
  if (std::isfinite(span) || std::isnan(from) || std::isnan(to)) return from + span * done / length;
  // An infinite end, or ends too far apart for their difference.
  if (done == 0.0 || from == to) return from;
  const double part = done / length;
  // Weighting each end by itself avoids the overflowing difference: halfway from -1.5e308 to
  // 1.5e308 this is -0.75e308 + 0.75e308 = 0.
  const double mean = from * (1.0 - part) + to * part;
  if (!std::isnan(mean)) return mean;
  return part < 0.5 ? from : to;  // -inf to inf (or back): each end for its half
}

Simulation::Simulation(const Scenario& scenario, const ModuleTable& table, LoadedModule& module, Trace& trace)
    : scenario_(scenario), table_(table), module_(module), trace_(trace), host_(trace), clock_(scenario.clock) {
  if (scenario_.realClock) clock_.start = realClockNow();

  // The panel: the named gauges in order, or every gauge of the table once.
  if (scenario_.panel.empty()) {
    for (const GaugeEntry& entry : table_.gauges) placed_.push_back(PlacedGauge{entry.name, entry.header, 0});
  } else {
    // A name the table does not have places nothing; a name listed twice is placed twice, each
    // with its own trace source.
    for (const std::string& name : scenario_.panel) {
      const GaugeEntry* entry = table_.gauge(name);
      if (entry != nullptr) placed_.push_back(PlacedGauge{entry->name, entry->header, 0});
    }
  }
  for (PlacedGauge& gauge : placed_) gauge.source = trace_.addSource(gauge.name);

  // The names the panel's other gauges create.
  for (const kavel::NamedVariableInfo& info : kavel::kLookedUpVariables)
    if (!isWithout(scenario_, info.name)) host_.create(info.name);

  // Without IPC there is no peer at all, so later uses of peer_ test it first.
  if (scenario_.ipcOn) {
    peer_ = std::make_unique<IpcPeer>(trace_);
    for (const IpcPreset& preset : scenario_.ipcPresets) peer_->preset(preset);
  }

  actionsByStart_.resize(scenario_.actions.size());
  // Sorting indices leaves the scenario untouched, and an index still tells an action's place in
  // the file.
  for (std::size_t i = 0; i < actionsByStart_.size(); ++i) actionsByStart_[i] = i;
  std::stable_sort(actionsByStart_.begin(), actionsByStart_.end(), [&](std::size_t a, std::size_t b) {
    return scenario_.actions[a].ticks.first < scenario_.actions[b].ticks.first;
  });
}

// Undoes begin() even when end() was not reached. The module's entry must not go on pointing at
// the services of a host that is about to be destroyed.
Simulation::~Simulation() {
  removeHostPlatform();
  closePeerWindow();
  table_.panelServicesEntry->table = nullptr;
}

bool Simulation::run() {
  if (!begin()) return false;
  while (nextTick_ < scenario_.runTicks) step();
  end();
  return true;
}

bool Simulation::begin() {
  // The services and the platform hooks go in before the start hook, because that is the first
  // module code to run and may already call them.
  table_.panelServicesEntry->table = host_.services();
  installHostPlatform(module_, *this);
  if (peer_ && !openPeerWindow(*peer_)) {
    removeHostPlatform();
    return false;
  }

  trace_.setTick(0);
  trace_.setSource(Trace::kStartSource);
  if (table_.linkage->moduleStart != nullptr) table_.linkage->moduleStart();
  install();
  nextTick_ = 0;
  return true;
}

// The counter moves on before the tick's work, so during tick 4 nextTick() already says 5.
void Simulation::step() { tick(nextTick_++); }

void Simulation::end() {
  // The kill routines and the end hook run while the peer window and the hooks are still there for
  // them.
  finish();
  closePeerWindow();
  removeHostPlatform();
}

// Must come before each call into a gauge: it sets both the trace source of what follows and the
// gauge the host takes as current.
void Simulation::enter(std::size_t instance) {
  trace_.setSource(placed_[instance].source);
  host_.setCurrentGauge(instance);
}

void Simulation::install() {
  // One gauge goes through all three routines before the next begins; a routine the header lacks
  // is skipped.
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    const GaugeHeader& header = *placed_[i].header;
    enter(i);
    if (header.query != nullptr) header.query();
    if (header.install != nullptr) header.install(kInstallValue);
    if (header.initialize != nullptr) header.initialize();
  }
}

void Simulation::tick(std::int64_t t) {
  trace_.setTick(t);
  for (TickWatcher* watcher : watchers_) watcher->startOfTick(t, host_);

  // The actions that run at this tick, in file order.
  const auto& actions = scenario_.actions;
  // The last tick is inclusive: a ramp over 5 to 8 still runs at 8, where it reaches its exact
  // end, and is dropped at 9.
  std::erase_if(activeActions_, [&](std::size_t index) { return actions[index].ticks.last < t; });
  bool started = false;
  // Starts are matched by equality, so ticks must come one by one from 0; a skipped tick would
  // leave nextAction_ waiting there.
  while (nextAction_ < actionsByStart_.size() && actions[actionsByStart_[nextAction_]].ticks.first == t) {
    activeActions_.push_back(actionsByStart_[nextAction_++]);
    started = true;
  }
  // Index order is file order. If action 3 has run since tick 2 and action 1 starts at tick 5, the
  // list 3, 1 becomes 1, 3, and where both set the same value the later line wins.
  if (started) std::sort(activeActions_.begin(), activeActions_.end());
  for (const std::size_t index : activeActions_)
    if (actions[index].kind != Action::Kind::Click) apply(actions[index], t);
  for (const Action& action : scheduled_)
    if (action.kind != Action::Kind::Click) apply(action, t);
  // Clicks wait until the values of both lists are set, so a click handler sees this tick's
  // values.
  for (const std::size_t index : activeActions_)
    if (actions[index].kind == Action::Kind::Click) apply(actions[index], t);
  for (const Action& action : scheduled_)
    if (action.kind == Action::Kind::Click) apply(action, t);
  // A scheduled action is applied once, whatever its tick range says.
  scheduled_.clear();

  // The panel stays as it is for the whole run: its size and the service id are read once a tick.
  const std::size_t gauges = placed_.size();
  const std::int32_t service = serviceIdAt(t);
  for (std::size_t i = 0; i < gauges; ++i) {
    GaugeHeader* header = placed_[i].header;
    enter(i);
    if (header->update != nullptr) header->update();
    if (header->callback != nullptr) header->callback(header, service, kCallbackValue);
  }
  for (TickWatcher* watcher : watchers_) watcher->afterGauges(t, host_);
  endOfTick(t);
}

void Simulation::finish() {
  // The tick after the last one run: after ticks 0, 1 and 2 the closing entries carry tick 3.
  const std::int64_t end = nextTick_;
  trace_.setTick(end);
  trace_.setSource(Trace::kEndSource);
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    // Not enter(), which would replace the end source with the gauge's own.
    host_.setCurrentGauge(i);
    if (placed_[i].header->kill != nullptr) placed_[i].header->kill();
  }
  if (table_.linkage->moduleEnd != nullptr) table_.linkage->moduleEnd();
  endOfTick(end);
}

void Simulation::apply(const Action& action, std::int64_t t) {
  switch (action.kind) {
    case Action::Kind::Token:
      host_.setToken(action.id, action.value);
      break;
    case Action::Kind::Var:
      host_.setFromPanel(action.name, action.value);
      break;
    case Action::Kind::RampToken:
      host_.setToken(action.id, rampValue(action, t));
      break;
    case Action::Kind::RampVar:
      host_.setFromPanel(action.name, rampValue(action, t));
      break;
    case Action::Kind::Window:
      host_.setWindowShown(action.id, action.show);
      break;
    case Action::Kind::Ipc:
      if (peer_) peer_->preset(action.preset);
      break;
    case Action::Kind::Position:
      host_.setToken(kavel::token::kLatitude, latitudeToken(action.place.latitude));
      host_.setToken(kavel::token::kLongitude, longitudeToken(action.place.longitude));
      host_.setToken(kavel::token::kHeading, action.place.heading);
      break;
    case Action::Kind::Click:
      // Only the first placed gauge of that name gets the click; with no such gauge nothing
      // happens.
      for (std::size_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].name != action.name) continue;
        enter(i);
        host_.click(*placed_[i].header, action.x, action.y);
        break;
      }
      break;
  }
}

void Simulation::endOfTick(std::int64_t t) {
  for (TickWatcher* watcher : watchers_) watcher->endOfTick(t, host_);
}

}  // namespace kavelsim
