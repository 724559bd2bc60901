// An in-process host for unit tests: holds named variables and tokens, fills the module's
// ImportTable, installs the portable platform's sinks and records every effect in order.
#ifndef KAVEL_TESTS_SUPPORT_FAKE_HOST_H
#define KAVEL_TESTS_SUPPORT_FAKE_HOST_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "module/gauge_abi.h"
#include "platform/platform.h"

namespace kavel::test {

struct Effect {
  enum Kind { Key, Set, Wave, Command, Box, Pause, WindowClose, Stage } kind;
  std::uint32_t id = 0;  // key id, flags, pause, window id
  double value = 0.0;    // key value, written value
  std::string text;      // variable name, path, command, box text, stage name
  bool operator==(const Effect&) const = default;
};

class FakeHost {
 public:
  FakeHost();  // installs itself; only one at a time
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Creates the variable as another gauge of the panel would (id of a new name, or the old one).
  std::int32_t create(const std::string& name, double value = 0.0);
  // Creates every name the panel's other gauges create, with 0.0.
  void createPanelVariables();
  bool exists(const std::string& name) const;
  double value(const std::string& name) const;  // 0.0 when missing
  void setToken(std::uint32_t id, double value) { tokens_[id] = value; }
  void setClock(const platform::UtcTime& time) { clock_ = time; }
  const platform::UtcTime& clock() const { return clock_; }
  void showWindow(std::uint32_t id, bool shown) { windows_[id] = shown; }

  const std::vector<Effect>& effects() const { return effects_; }
  std::vector<Effect> effectsOf(Effect::Kind kind) const;
  std::vector<std::uint32_t> keyIds() const;
  std::vector<std::string> commands() const;
  void clearEffects() { effects_.clear(); }
  int writesOf(const std::string& name) const;  // every module write, changed or not

  static FakeHost& current();

  // The table handed to the module.
  HostPanelServices services{};

 private:
  friend struct FakeHostAccess;
  std::map<std::string, std::int32_t> ids_;
  std::vector<std::string> names_;
  std::vector<double> values_;
  std::map<std::uint32_t, double> tokens_;
  std::map<std::uint32_t, bool> windows_;
  std::vector<Effect> effects_;
  platform::UtcTime clock_{2000, 1, 6, 1, 0, 0, 0, 0};
};

}  // namespace kavel::test

#endif
