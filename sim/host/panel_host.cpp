#include "sim/host/panel_host.h"

#include "sim/load/panel_rules.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// An element tree deeper or larger than this is malformed (a cycle, say); the walk stops there.
constexpr int kDeepestElement = 64;
constexpr int kMostElements = 4096;
constexpr int kMostChildren = 4096;

PanelHost* activeHost = nullptr;

// The active host's tables as the services read them, so that the calls of every tick (a name's id, its
// value, a token) reach their answer in a few instructions, without the host. With no host: tables of
// nothing (every name unknown, every value and token 0).
constexpr VariableNames::Known kNoNames[2] = {};
constexpr unsigned kNoNamesShift = 63;  // two slots
PanelHost::Tables tables{{kNoNames, kNoNamesShift}, nullptr, 0, nullptr, 0};

void refreshTables() {
  tables = activeHost != nullptr ? activeHost->tables() : PanelHost::Tables{{kNoNames, kNoNamesShift}, nullptr, 0, nullptr, 0};
}

// --- The service table: plain functions that reach the active host ---------------------------------

void KAVEL_CALL lookupTokenVariable(TokenVariable* record) {
  if (record == nullptr) return;
  const std::uint32_t id = record->id;
  if (id < tables.lowTokenCount) {
    record->value = tables.lowTokens[id];
  } else if (activeHost != nullptr) {
    activeHost->lookupToken(record);
  }
}
std::int32_t KAVEL_CALL triggerKeyEvent(std::uint32_t id, std::uint32_t value) {
  if (activeHost != nullptr) activeHost->keyEvent(id, value);
  return 1;
}
[[gnu::noinline]] std::int32_t checkUnknown(const char* name) {
  return activeHost != nullptr ? activeHost->checkVariable(name) : PanelHost::kNoVariable;
}
std::int32_t KAVEL_CALL checkNamedVariable(const char* name) {
  const VariableNames::Known& known = tables.known.slots[VariableNames::knownSlot(name, tables.known.shift)];
  return known.address == name ? known.id : checkUnknown(name);
}
std::int32_t KAVEL_CALL registerNamedVariable(const char* name) {
  return activeHost != nullptr ? activeHost->registerVariable(name) : PanelHost::kNoVariable;
}
double KAVEL_CALL getNamedVariableValue(std::int32_t id) {
  const auto index = static_cast<std::uint32_t>(id);  // -1 lies past every id
  return index < tables.valueCount ? tables.values[index] : 0.0;
}
void KAVEL_CALL setNamedVariableValue(std::int32_t id, double value) {
  if (activeHost != nullptr) activeHost->setVariable(id, value);
}
std::uint32_t KAVEL_CALL isPanelWindowVisible(std::uint32_t id) {
  return activeHost != nullptr && activeHost->windowShown(id) ? 1u : 0u;
}
void KAVEL_CALL closePanelWindow(std::uint32_t id) {
  if (activeHost != nullptr) activeHost->closeWindow(id);
}
void stageOf(Stage stage, ElementHeader* root, std::uint32_t value) {
  if (activeHost != nullptr) activeHost->stage(stage, root, value);
}
void KAVEL_CALL elementListQuery(ElementHeader* root) { stageOf(Stage::Query, root, 0); }
void KAVEL_CALL elementListInitialize(ElementHeader* root) { stageOf(Stage::Initialize, root, 0); }
void KAVEL_CALL elementListUpdate(ElementHeader* root) { stageOf(Stage::Update, root, 0); }
void KAVEL_CALL elementListDraw(ElementHeader* root) { stageOf(Stage::Draw, root, 0); }
void KAVEL_CALL elementListKill(ElementHeader* root) { stageOf(Stage::Kill, root, 0); }
void KAVEL_CALL elementListInstall(ElementHeader* root, std::uint32_t value) { stageOf(Stage::Install, root, value); }
void KAVEL_CALL elementListGenerate(ElementHeader* root, std::uint32_t value) {
  stageOf(Stage::Generate, root, value);
}

}  // namespace

PanelHost::PanelHost(Trace& trace)
    : trace_(trace), lowTokens_(kLowTokens, 0.0), icons_(1), previous_(activeHost) {
  services_.lookupTokenVariable = lookupTokenVariable;
  services_.triggerKeyEvent = triggerKeyEvent;
  services_.checkNamedVariable = checkNamedVariable;
  services_.registerNamedVariable = registerNamedVariable;
  services_.getNamedVariableValue = getNamedVariableValue;
  services_.setNamedVariableValue = setNamedVariableValue;
  services_.isPanelWindowVisible = isPanelWindowVisible;
  services_.closePanelWindow = closePanelWindow;
  services_.elementListQuery = elementListQuery;
  services_.elementListInitialize = elementListInitialize;
  services_.elementListUpdate = elementListUpdate;
  services_.elementListDraw = elementListDraw;
  services_.elementListKill = elementListKill;
  services_.elementListInstall = elementListInstall;
  services_.elementListGenerate = elementListGenerate;
  activeHost = this;
  refreshTables();
}

PanelHost::~PanelHost() {
  activeHost = previous_;
  refreshTables();
}

std::int32_t PanelHost::find(std::string_view name) const { return names_.find(name); }

std::int32_t PanelHost::create(std::string_view name) {
  const std::int32_t existing = find(name);
  if (existing != kNoVariable) return existing;
  values_.push_back(0.0);
  variables_.push_back(Variable{});
  const std::int32_t id = names_.add(name);
  if (activeHost == this) refreshTables();  // the values may have moved
  return id;
}

void PanelHost::setFromPanel(std::string_view name, double value) {
  values_[static_cast<std::size_t>(create(name))] = value;
}

std::uint64_t PanelHost::moduleWrites(std::string_view name) const {
  const std::int32_t id = find(name);
  return id == kNoVariable ? 0 : variables_[static_cast<std::size_t>(id)].moduleWrites;
}

std::int32_t PanelHost::checkVariable(const char* name) const {
  const std::int32_t id = names_.find(name);  // null: none
  if (activeHost == this) refreshTables();    // a name found the longer way may have moved the known ones
  return id;
}

std::int32_t PanelHost::registerVariable(const char* name) {
  if (name == nullptr) return kNoVariable;
  const std::int32_t existing = names_.find(name);
  if (activeHost == this) refreshTables();
  return existing != kNoVariable ? existing : create(name);
}

void PanelHost::setVariable(std::int32_t id, double value) {
  if (id < 0 || static_cast<std::size_t>(id) >= variables_.size()) return;
  Variable& variable = variables_[static_cast<std::size_t>(id)];
  double& stored = values_[static_cast<std::size_t>(id)];
  const bool changed = !sameNumber(stored, value);
  stored = value;
  ++variable.moduleWrites;
  if (!changed) {
    if (variable.askedAt != trace_.listenersVersion()) askListeners(variable, id);
    if (!variable.unchangedHeard) return;  // counted, and heard by no one
  }
  trace_.set(names_.name(id), value, changed, id);
}

void PanelHost::askListeners(Variable& variable, std::int32_t id) {
  variable.unchangedHeard = trace_.anyHearsUnchangedWrites(names_.name(id));
  variable.askedAt = trace_.listenersVersion();
}

void PanelHost::setHighToken(std::uint32_t id, double value) { highTokens_[id] = value; }

double PanelHost::highToken(std::uint32_t id) const {
  const auto it = highTokens_.find(id);
  return it == highTokens_.end() ? 0.0 : it->second;
}

void PanelHost::lookupToken(TokenVariable* record) const {
  if (record != nullptr) record->value = token(record->id);
}

void PanelHost::setWindowShown(std::uint32_t id, bool shown) {
  if (shown) {
    shownWindows_.insert(id);
  } else {
    shownWindows_.erase(id);
  }
}

void PanelHost::closeWindow(std::uint32_t id) {
  trace_.windowClose(id);
  shownWindows_.erase(id);
}

// Once a gauge, at its first entry: kept out of the calls each tick makes.
void PanelHost::makeIconRoom(std::size_t instance) {
  icons_.resize(instance + 1);
  iconRoom_ = icons_.size();
}

std::uint64_t PanelHost::iconUpdates(std::size_t instance) const {
  return instance < icons_.size() ? icons_[instance].updates : 0;
}

void PanelHost::stage(Stage stage, ElementHeader* root, std::uint32_t value) {
  StageRecord& record = stages_[static_cast<int>(stage)];
  ++record.calls;
  record.lastRoot = root;
  record.lastValue = value;
  if (stage != Stage::Install && stage != Stage::Update) return;
  GaugeIcons& gauge = icons_[currentGauge_];  // there is always room for the current gauge
  if (stage == Stage::Install || !gauge.flattened || gauge.root != root) flattenIcons(root);
  if (stage == Stage::Update && !gauge.icons.empty()) updateIcons(gauge);
}

void PanelHost::flattenIcons(ElementHeader* root) {
  GaugeIcons& gauge = icons_[currentGauge_];
  gauge.icons.clear();
  int visited = 0;
  collectIcons(root, 0, gauge.icons, visited);
  gauge.root = root;
  gauge.flattened = true;
  if (gauge.shownImage.size() < gauge.icons.size()) gauge.shownImage.resize(gauge.icons.size(), -1);
}

// Root first, then each child with its own children before the next sibling: the element order in
// which icons are numbered.
void PanelHost::collectIcons(ElementHeader* element, int depth, std::vector<IconElement*>& icons, int& visited) {
  if (element == nullptr || depth > kDeepestElement || ++visited > kMostElements) return;
  if (element->kind == KAVEL_ELEMENT_ICON) icons.push_back(reinterpret_cast<IconElement*>(element));
  if (element->children == nullptr) return;
  for (int i = 0; i < kMostChildren && element->children[i] != nullptr; ++i)
    collectIcons(element->children[i], depth + 1, icons, visited);
}

// The icon callbacks are the module's and reach the host only through its services, which leave the
// gauge's lists as they are: their storage is read once for the whole walk.
void PanelHost::updateIcons(GaugeIcons& gauge) {
  IconElement* const* const icons = gauge.icons.data();
  std::int64_t* const shown = gauge.shownImage.data();
  const std::size_t count = gauge.icons.size();
  std::uint64_t updates = 0;
  for (std::size_t index = 0; index < count; ++index) {
    IconElement* icon = icons[index];
    if (icon->update == nullptr) continue;
    ++updates;
    const std::uint32_t image = selectImage(icon->update(&icon->header), icon->imageCount);
    if (shown[index] != image) {
      shown[index] = image;
      trace_.image(static_cast<std::uint32_t>(index + 1), image);
    }
  }
  gauge.updates += updates;
}

void PanelHost::click(const GaugeHeader& gauge, std::int32_t x, std::int32_t y) {
  const MouseHit hit = hitTest(gauge.mouseAreas, x, y);
  trace_.click(x, y, hit.area);
  if (hit.record != nullptr && hit.record->handler != nullptr) {
    const MousePosition position{x, y};
    hit.record->handler(&position, KAVEL_MOUSE_LEFT_SINGLE);
  }
}

}  // namespace kavelsim
