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

// --- The service table: plain functions that reach the active host ---------------------------------

void KAVEL_CALL lookupTokenVariable(TokenVariable* record) {
  if (activeHost != nullptr) activeHost->lookupToken(record);
}
std::int32_t KAVEL_CALL triggerKeyEvent(std::uint32_t id, std::uint32_t value) {
  if (activeHost != nullptr) activeHost->keyEvent(id, value);
  return 1;
}
std::int32_t KAVEL_CALL checkNamedVariable(const char* name) {
  return activeHost != nullptr ? activeHost->checkVariable(name) : PanelHost::kNoVariable;
}
std::int32_t KAVEL_CALL registerNamedVariable(const char* name) {
  return activeHost != nullptr ? activeHost->registerVariable(name) : PanelHost::kNoVariable;
}
double KAVEL_CALL getNamedVariableValue(std::int32_t id) {
  return activeHost != nullptr ? activeHost->getVariable(id) : 0.0;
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

PanelHost::PanelHost(Trace& trace) : trace_(trace), lowTokens_(kLowTokens, 0.0), previous_(activeHost) {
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
}

PanelHost::~PanelHost() { activeHost = previous_; }

std::int32_t PanelHost::find(std::string_view name) const { return names_.find(name); }

std::int32_t PanelHost::create(std::string_view name) {
  const std::int32_t existing = find(name);
  if (existing != kNoVariable) return existing;
  variables_.push_back(Variable{});
  return names_.add(name);
}

double PanelHost::value(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= variables_.size()) return 0.0;
  return variables_[static_cast<std::size_t>(id)].value;
}

void PanelHost::setFromPanel(std::string_view name, double value) {
  variables_[static_cast<std::size_t>(create(name))].value = value;
}

std::uint64_t PanelHost::moduleWrites(std::string_view name) const {
  const std::int32_t id = find(name);
  return id == kNoVariable ? 0 : variables_[static_cast<std::size_t>(id)].moduleWrites;
}

std::int32_t PanelHost::checkVariable(const char* name) const {
  return name == nullptr ? kNoVariable : names_.find(name);
}

std::int32_t PanelHost::registerVariable(const char* name) {
  if (name == nullptr) return kNoVariable;
  const std::int32_t existing = names_.find(name);
  return existing != kNoVariable ? existing : create(name);
}

void PanelHost::setVariable(std::int32_t id, double value) {
  if (id < 0 || static_cast<std::size_t>(id) >= variables_.size()) return;
  Variable& variable = variables_[static_cast<std::size_t>(id)];
  const bool changed = !sameNumber(variable.value, value);
  variable.value = value;
  ++variable.moduleWrites;
  trace_.set(names_.name(id), value, changed, id);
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

void PanelHost::setCurrentGauge(std::size_t instance) {
  currentGauge_ = instance;
  if (icons_.size() <= instance) makeIconRoom(instance);
}

// Once a gauge, at its first entry: kept out of the calls each tick makes.
void PanelHost::makeIconRoom(std::size_t instance) { icons_.resize(instance + 1); }

std::uint64_t PanelHost::iconUpdates(std::size_t instance) const {
  return instance < icons_.size() ? icons_[instance].updates : 0;
}

void PanelHost::stage(Stage stage, ElementHeader* root, std::uint32_t value) {
  StageRecord& record = stages_[static_cast<int>(stage)];
  ++record.calls;
  record.lastRoot = root;
  record.lastValue = value;
  if (stage != Stage::Update) return;
  if (icons_.size() <= currentGauge_) makeIconRoom(currentGauge_);
  std::uint32_t iconIndex = 0;
  int visited = 0;
  updateIcons(root, 0, iconIndex, visited);
}

// Root first, then each child with its own children before the next sibling: the element order in
// which icons are numbered.
void PanelHost::updateIcons(ElementHeader* element, int depth, std::uint32_t& iconIndex, int& visited) {
  if (element == nullptr || depth > kDeepestElement || ++visited > kMostElements) return;
  if (element->kind == KAVEL_ELEMENT_ICON) {
    auto* icon = reinterpret_cast<IconElement*>(element);
    const std::uint32_t index = iconIndex++;
    if (icon->update != nullptr) {
      ++icons_[currentGauge_].updates;
      const double result = icon->update(element);
      const std::uint32_t image = selectImage(result, icon->imageCount);
      GaugeIcons& gauge = icons_[currentGauge_];
      if (gauge.shownImage.size() <= index) gauge.shownImage.resize(index + 1, -1);
      if (gauge.shownImage[index] != image) {
        gauge.shownImage[index] = image;
        trace_.image(index + 1, image);
      }
    }
  }
  if (element->children == nullptr) return;
  for (int i = 0; i < kMostChildren && element->children[i] != nullptr; ++i)
    updateIcons(element->children[i], depth + 1, iconIndex, visited);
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
