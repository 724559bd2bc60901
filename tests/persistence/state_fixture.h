// A cockpit at the start of a flight: the fake host with the panel's own variables, the module's
// random sequence from its first draw, the simulator's main folder, and a settable UTC clock.
#ifndef KAVEL_TESTS_PERSISTENCE_STATE_FIXTURE_H
#define KAVEL_TESTS_PERSISTENCE_STATE_FIXTURE_H

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "module/catalogue.h"
#include "module/random.h"
#include "platform/platform.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_folder.h"

namespace kavel::test {

inline platform::UtcTime utc(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                             std::uint16_t minute = 0) {
  return platform::UtcTime{year, month, 0, day, hour, minute, 0, 0};
}

class StateTest : public ::testing::Test {
 protected:
  StateTest() {
    resetRandomSequenceForTests();
    host.createPanelVariables();
    host.setClock(utc(2006, 6, 6, 12, 40));
  }

  static void writeStateFile(const std::string& content) { TempFolder::write(kStateFilePath, content); }
  static std::string stateFile() { return TempFolder::read(kStateFilePath); }
  // As another gauge of the panel would set it.
  void setVariable(const char* name, double value) {
    host.services.setNamedVariableValue(host.services.checkNamedVariable(name), value);
  }
  // Draws that an earlier part of the flight would have taken, to reach the wanted signs.
  static void skipDraws(int count) {
    for (int i = 0; i < count; ++i) drawRandom();
  }

  TempFolder folder;
  FakeHost host;
};

}  // namespace kavel::test

#endif
