// The host's panel services: named variables, token variables, key events, panel windows and the
// element-list stages, behind the HostPanelServices table that kavelsim puts into ImportTable.
#ifndef KAVELSIM_PANEL_HOST_H
#define KAVELSIM_PANEL_HOST_H

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "module/gauge_abi.h"
#include "sim/host/variable_names.h"
#include "sim/trace/trace.h"

namespace kavelsim {

enum class Stage : std::uint8_t { Query, Install, Initialize, Update, Generate, Draw, Kill };
inline constexpr int kStageCount = 7;

// What the host saw of one element-list stage, for the frame's tests.
struct StageRecord {
  std::uint64_t calls = 0;
  ElementHeader* lastRoot = nullptr;
  std::uint32_t lastValue = 0;  // install and generate
};

class PanelHost {
 public:
  static constexpr std::int32_t kNoVariable = -1;

  explicit PanelHost(Trace& trace);
  ~PanelHost();
  PanelHost(const PanelHost&) = delete;
  PanelHost& operator=(const PanelHost&) = delete;

  // The table for ImportTable entry 0xF. Its functions reach this host while it is the active one
  // (the last one constructed and not yet destroyed).
  HostPanelServices* services() { return &services_; }

  // --- Named variables: exact names; a name nobody created has id -1 ---
  std::int32_t find(std::string_view name) const;
  std::int32_t create(std::string_view name);  // the id of the name, made with 0.0 when new
  double value(std::int32_t id) const {        // 0.0 for -1
    const auto index = static_cast<std::uint32_t>(id);  // -1 lies past every id
    return index < values_.size() ? values_[index] : 0.0;
  }
  bool exists(std::string_view name) const { return find(name) != kNoVariable; }
  // A value set by the scenario, as another gauge of the panel would: creates the name, not traced.
  void setFromPanel(std::string_view name, double value);
  std::uint64_t moduleWrites(std::string_view name) const;

  // What the services read on every call, from where it lies now: it moves when a name is made, or a
  // name that is not known yet is looked up (the service table refreshes its copy then).
  struct Tables {
    VariableNames::KnownTable known;
    const double* values = nullptr;
    std::uint32_t valueCount = 0;
    const double* lowTokens = nullptr;
    std::uint32_t lowTokenCount = 0;
  };
  Tables tables() const {
    return {names_.knownTable(), values_.data(), static_cast<std::uint32_t>(values_.size()), lowTokens_.data(),
            kLowTokens};
  }

  // Module calls of the services.
  std::int32_t checkVariable(const char* name) const;
  std::int32_t registerVariable(const char* name);
  double getVariable(std::int32_t id) const { return value(id); }
  void setVariable(std::int32_t id, double value);

  // --- Tokens: one double per id, 0.0 until the scenario sets it ---
  // Inline for the ids kept in the array: the module reads tokens on every tick, the ground model writes them.
  void setToken(std::uint32_t id, double value) {
    ++tokenWrites_;
    if (id < kLowTokens) {
      lowTokens_[id] = value;
    } else {
      setHighToken(id, value);
    }
  }
  double token(std::uint32_t id) const { return id < kLowTokens ? lowTokens_[id] : highToken(id); }
  // How many token writes there have been (the module only reads tokens): a reader that knows the
  // count after its own writes sees whether anyone else has written one since.
  std::uint64_t tokenWrites() const { return tokenWrites_; }
  void lookupToken(TokenVariable* record) const;

  void keyEvent(std::uint32_t id, std::uint32_t value) { trace_.key(id, value); }

  // --- Panel windows ---
  void setWindowShown(std::uint32_t id, bool shown);
  bool windowShown(std::uint32_t id) const { return shownWindows_.count(id) != 0; }
  void closeWindow(std::uint32_t id);

  // --- Element-list stages ---
  // The placed gauge whose routines run next; its icons keep their images apart from the others'.
  void setCurrentGauge(std::size_t instance) {
    currentGauge_ = instance;
    if (iconRoom_ <= instance) makeIconRoom(instance);
  }
  std::size_t currentGauge() const { return currentGauge_; }
  void stage(Stage stage, ElementHeader* root, std::uint32_t value);
  const StageRecord& stageRecord(Stage stage) const { return stages_[static_cast<int>(stage)]; }
  std::uint64_t iconUpdates(std::size_t instance) const;

  // --- Mouse ---
  // A click at gauge-local (x, y): traced with the area hit (before the handler runs), then that
  // area's handler is called with the point and the left-single-click flag.
  void click(const GaugeHeader& gauge, std::int32_t x, std::int32_t y);

 private:
  // A variable's record beside its value (values_, read on every tick).
  struct Variable {
    std::uint64_t moduleWrites = 0;
    // Whether a listener of the trace hears this variable's writes that change nothing, as the
    // listeners of version `askedAt` answered (0: not asked yet).
    std::uint64_t askedAt = 0;
    bool unchangedHeard = false;
  };
  [[gnu::cold, gnu::noinline]] void askListeners(Variable& variable, std::int32_t id);
  // A gauge's icons in element order, found once in the element list it installs (the module's fixed
  // data), so that an update stage walks a flat list, not the tree.
  struct GaugeIcons {
    const ElementHeader* root = nullptr;  // the list the icons were found in
    bool flattened = false;
    std::vector<IconElement*> icons;
    std::vector<std::int64_t> shownImage;  // per icon, -1 before its first update
    std::uint64_t updates = 0;
  };

  // Token ids below this are kept in an array.
  static constexpr std::uint32_t kLowTokens = 4096;

  void setHighToken(std::uint32_t id, double value);
  double highToken(std::uint32_t id) const;
  // The growth of the gauges' icon records, kept apart from the calls each tick makes.
  [[gnu::cold, gnu::noinline]] void makeIconRoom(std::size_t instance);
  // The icons of the list at root into the current gauge's record (at install, or when an update
  // names another list).
  [[gnu::cold, gnu::noinline]] void flattenIcons(ElementHeader* root);
  void collectIcons(ElementHeader* element, int depth, std::vector<IconElement*>& icons, int& visited);
  void updateIcons(GaugeIcons& gauge);

  Trace& trace_;
  HostPanelServices services_{};
  std::vector<double> values_;       // by id
  std::vector<Variable> variables_;  // by id
  VariableNames names_;
  // The ids the module reads, dense; any other id in the map.
  std::vector<double> lowTokens_;
  std::map<std::uint32_t, double> highTokens_;
  std::uint64_t tokenWrites_ = 0;
  std::set<std::uint32_t> shownWindows_;
  StageRecord stages_[kStageCount]{};
  std::vector<GaugeIcons> icons_;  // by placed gauge; never shorter than currentGauge_ + 1
  std::size_t iconRoom_ = 1;       // its size, kept apart: the tick asks it for every gauge
  std::size_t currentGauge_ = 0;
  PanelHost* previous_ = nullptr;
};

}  // namespace kavelsim

#endif
