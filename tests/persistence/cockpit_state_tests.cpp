/*
 * Drives loadCockpitState and saveCockpitState through a fake host and a state file. A test lays
 * down a file or leaves it out, loads, may change variables or the clock, saves, and compares the
 * file's text or the recorded effects. The load creates the variables and sends key events, then
 * lets the attitude indicators and the compass drift by the time since the file's stamp, so a
 * missing Time moves those values as well. Effects are compared in order, because their order is
 * part of what the load promises.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "persistence/state_text.h"
#include "tests/persistence/state_fixture.h"

namespace kavel {
namespace {

using test::Effect;
using test::StateTest;
using test::TempFolder;

// Eight event ids, each sent twice in a row: 65906, 65906, 65907 and so on, 16 in all.
std::vector<std::uint32_t> parkedEvents() {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = 65906; id <= 65913; ++id) ids.insert(ids.end(), {id, id});
  return ids;
}

std::vector<Effect> keyEvents(const test::FakeHost& host) { return host.effectsOf(Effect::Key); }

TEST_F(StateTest, FirstStartWithoutAFileTakesTheDefaultsAndWritesNothingWithoutTheFolder) {
  loadCockpitState();

  for (const NamedVariableInfo& info : kCreatedVariables) {
    ASSERT_TRUE(host.exists(info.name)) << info.name;
    const std::string name = info.name;
    double expected = 0.0;
    if (name == var::k3DCrew || name == var::k3DPax || name == var::k3DYoke || name == var::kVirtFail) expected = 1.0;
    // No saved stamp: the drift runs to the limits; a fresh sequence gives up, up, down.
    if (name == var::kArretir1 || name == var::kArretir2) expected = 90.0;
    if (name == var::kGMKp) expected = -360.0;
    EXPECT_EQ(host.value(info.name), expected) << info.name;
  }
  // GMK_p2 is not among the created variables, so the loop does not reach it; the drift sets it,
  // here to the opposite of GMK_p.
  EXPECT_EQ(host.value(var::kGMKp2), 360.0);

  std::vector<Effect> expected = {{Effect::Key, 66466, 0.0, {}}, {Effect::Key, 66463, 1.0, {}}};
  for (const std::uint32_t id : parkedEvents()) expected.push_back({Effect::Key, id, 0.0, {}});
  EXPECT_EQ(keyEvents(host), expected);

  saveCockpitState();
  EXPECT_FALSE(TempFolder::exists("gauges"));
}

TEST_F(StateTest, ReadsTheRadioCompassSelectorsBeforeTheirFrequenciesAndSendsTheIntercomEventsInPlace) {
  loadCockpitState();
  std::vector<std::string> order;
  for (const Effect& effect : host.effects()) {
    if (effect.kind == Effect::Set) order.push_back(effect.text);
    // The limit lets the intercom events 66463 and 66466 through and drops the parked ones, which
    // end at 65913.
    if (effect.kind == Effect::Key && effect.id > 66000) order.push_back(std::to_string(effect.id));
  }
  // 68 creations, 2 intercom events and 4 drift sets. The slices below use fixed positions in this
  // list, so a row added or moved ahead of them shifts them.
  ASSERT_EQ(order.size(), 74u);
  const std::vector<std::string> intercom(order.begin() + 18, order.begin() + 22);
  EXPECT_EQ(intercom, (std::vector<std::string>{"RTU_sw", "66466", "66463", "SPU sel"}));
  // In the saved file ARK1 stands after ARK1_L and ARK1_R, but the load creates ARK1_sel before
  // their digits; the same goes for ARK2.
  const std::vector<std::string> compasses(order.begin() + 29, order.begin() + 44);
  EXPECT_EQ(compasses, (std::vector<std::string>{"AP_htang", "ARK1_sel", "ARK1L_100", "ARK1L_10", "ARK1L_1",
                                                 "ARK1R_100", "ARK1R_10", "ARK1R_1", "ARK2_sel", "ARK2L_100",
                                                 "ARK2L_10", "ARK2L_1", "ARK2R_100", "ARK2R_10", "ARK2R_1"}));
  EXPECT_EQ(order[44], "DUA_heat");
  // The drift sets come last, after all 68 creations.
  EXPECT_EQ(std::vector<std::string>(order.begin() + 70, order.end()),
            (std::vector<std::string>{"Arretir1", "Arretir2", "GMK_p", "GMK_p2"}));
}

TEST_F(StateTest, DigitRowsLoadTheirDigitsAndSaveBackFromTheirOwnDigits) {
  writeStateFile("[Panel]\nARK1_L=375\nARK1_R=-375\nARK2_L=5\nARK2_R=1234\nSquawk=7700\n[System]\nTime=2006060612\n");
  loadCockpitState();
  struct Digits {
    const char* name;
    double value;
  };
  // The hundreds are not cut to one digit: 1234 loads as 12, 3 and 4. A negative number gives each
  // digit its sign, -375 as -3, -7 and -5, and a short one such as 5 fills the upper digits with
  // 0.
  const Digits loaded[] = {
      {var::kARK1L100, 3},   {var::kARK1L10, 7},   {var::kARK1L1, 5},   {var::kARK1R100, -3},
      {var::kARK1R10, -7},   {var::kARK1R1, -5},   {var::kARK2L100, 0}, {var::kARK2L10, 0},
      {var::kARK2L1, 5},     {var::kARK2R100, 12}, {var::kARK2R10, 3},  {var::kARK2R1, 4},
      {var::kCO70Digit1, 7}, {var::kCO70Digit2, 7}, {var::kCO70Digit3, 0}, {var::kCO70Digit4, 0},
  };
  for (const Digits& d : loaded) EXPECT_EQ(host.value(d.name), d.value) << d.name;

  // The fraction counts: 1.5 hundreds make 150, and with the tens at 0 and the ones set to 0 the
  // line becomes ARK2_L=150. Cutting 1.5 to 1 first would give 100.
  setVariable(var::kARK2L100, 1.5);
  setVariable(var::kARK2L1, 0.0);
  saveCockpitState();
  const std::string file = stateFile();
  for (const char* line : {"\nARK1_L=375\n", "\nARK1_R=-375\n", "\nARK2_L=150\n", "\nARK2_R=1234\n", "\nSquawk=7700\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
}

TEST(StateText, ReadsASignAndTheLeadingDigitsAndSaturatesBeyond32Bits) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Blanks before the sign are skipped, blanks after it are not, so "- 5" reads as 0. The number
  // ends at the first character that is no digit, and text that does not begin with a number gives
  // 0.
  const Case cases[] = {
      {"375", 375},          {"-375", -375},        {"+7", 7},
      {"  \t12", 12},        {"1a", 1},             {"a1", 0},
      {"", 0},               {"-", 0},              {"- 5", 0},
      {"2147483647", 2147483647},                   {"2147483648", 2147483647},
      {"99999999999999", 2147483647},               {"-2147483648", -2147483647 - 1},
      {"-99999999999999", -2147483647 - 1},         {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(parseStateNumber(c.text), c.value) << '"' << c.text << '"';

  // Must hold the longest number, the 11 characters of -2147483648, and the closing zero.
  char text[kStateNumberTextSize];
  formatStateNumber(-2147483647 - 1, text);
  EXPECT_STREQ(text, "-2147483648");
  formatStateNumber(0, text);
  EXPECT_STREQ(text, "0");
}

TEST_F(StateTest, ValueTextsConvertAsTheLoaderReadsThem) {
  // Section and key names match in any case: [crew] and virtcrewbi reach VirtCrewBI. Blanks before
  // a value and quotes about it are dropped, and 1234567890 is cut to 123456789.
  writeStateFile(
      "[Panel]\n"
      "AP_on=1a\n"
      "AP_sw=a1\n"
      "GMK_lat=1234567890\n"  // nine characters are read
      "FARY=1\n"
      "SRD_alt= -12 \n"
      "POS=\"2\"\n"
      "[crew]\n"
      "virtcrewbi=1\n");
  loadCockpitState();
  EXPECT_EQ(host.value(var::kAPOn), 1.0);
  EXPECT_EQ(host.value(var::kAPSw), 0.0);
  EXPECT_EQ(host.value(var::kGMKLat), 123456789.0);
  EXPECT_EQ(host.value(var::kFaryVyp), 1.0);
  EXPECT_EQ(host.value(var::kSRDAlt), -12.0);
  EXPECT_EQ(host.value(var::kPOSSel), 2.0);
  EXPECT_EQ(host.value(var::kVirtCrewBI), 1.0);

  // The saver writes "fary": the same key, which keeps its spelling in the file.
  saveCockpitState();
  const std::string file = stateFile();
  EXPECT_NE(file.find("\nFARY=1\n"), std::string::npos);
  EXPECT_EQ(file.find("fary"), std::string::npos);
  EXPECT_NE(file.find("\nGMK_lat=123456789\n"), std::string::npos);
}

TEST_F(StateTest, TheIntercomSelectorChoosesItsKeyEvent) {
  struct Case {
    const char* value;
    std::uint32_t second;
    double selector;
  };
  // 66466 comes first each time; values above 0 then choose 66464, 0 and below choose 66463. The
  // variable keeps the number from the file, even -1.
  const Case cases[] = {{"2", 66464, 2.0}, {"1", 66464, 1.0}, {"0", 66463, 0.0}, {"-1", 66463, -1.0}};
  for (const Case& c : cases) {
    writeStateFile(std::string("[Panel]\nSPU=") + c.value + "\n");
    // The loads share one host, so the events of the load before are removed; otherwise keys[0]
    // and keys[1] would stay those of the first case.
    host.clearEffects();
    loadCockpitState();
    const std::vector<Effect> keys = keyEvents(host);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], (Effect{Effect::Key, 66466, 0.0, {}})) << c.value;
    EXPECT_EQ(keys[1], (Effect{Effect::Key, c.second, 1.0, {}})) << c.value;
    EXPECT_EQ(host.value(var::kSPUSel), c.selector) << c.value;
  }
}

TEST_F(StateTest, SavesTruncatedAndSaturatedWholeNumbersWithoutCreatingAnything) {
  // With the folder there the save does write, which shows that missing variables are saved as 0
  // and not created by being read.
  TempFolder::makeFolder("gauges/Kavel_cfg");
  saveCockpitState();  // nothing loaded: every variable is missing and reads 0
  EXPECT_FALSE(host.exists(var::k3DCrew));
  EXPECT_NE(stateFile().find("[3D]\nCrew=0\n"), std::string::npos);

  loadCockpitState();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double value;
    const char* line;
  };
  // Fractions go toward zero, NaN becomes 0 and the rest stops at the 32-bit limits. For ARK1_L,
  // 3e7 hundreds are 3e9, above 2147483647.
  const Case cases[] = {
      {var::kBooster, 2.7, "\nBooster=2\n"},
      {var::kPT500AP, -2.7, "\nPT500_AP=-2\n"},
      {var::kManSw, std::nan(""), "\nManometer=0\n"},
      {var::kGMKLat, 1e300, "\nGMK_lat=2147483647\n"},
      {var::kKrObd, -inf, "\nKr_obd=-2147483648\n"},
      {var::kARK1L100, 3e7, "\nARK1_L=2147483647\n"},  // the hundreds saturate, and so does the sum
  };
  for (const Case& c : cases) setVariable(c.name, c.value);
  saveCockpitState();
  const std::string file = stateFile();
  for (const Case& c : cases) EXPECT_NE(file.find(c.line), std::string::npos) << c.line;
}

// The file a first start makes when the folder exists: every key, in the saver's order.
TEST_F(StateTest, AFirstSaveWritesEveryKeyInOrder) {
  TempFolder::makeFolder("gauges/Kavel_cfg");
  loadCockpitState();
  // Moved after the load: the stamp is the time of the save, as year, month, day and hour, so
  // 14:05 on 6 June 2006 gives 2006060614.
  host.setClock(test::utc(2006, 6, 6, 14, 5));
  saveCockpitState();
  EXPECT_EQ(stateFile(),
            "[3D]\nCrew=1\nPax=1\nYoke=1\n"
            "[Crew]\nFailure=1\nVirtCrewBI=0\nVirtCrew2P=0\n"
            "[Panel]\nACT-5=0\nGMK_p=-360\nGMK_lat=0\nAGB1=90\nAGB2=90\nBooster=0\nPT500_RLS=0\nPT500_AP=0\n"
            "Manometer=0\nPPS_Sound=0\nKr_obd=0\nKr_kol=0\nRTU=0\nSPU=0\nSPU2=0\nDvornik=0\nVent=0\nfary=0\n"
            "AP_ready=0\nAP_on=0\nAP_sw=0\nAP_htang=0\nARK1_L=0\nARK1_R=0\nARK1=0\nARK2_L=0\nARK2_R=0\nARK2=0\n"
            "DUA=0\nRIO=0\nPOS_auto=0\nPOS=0\nPOS_eng1=0\nPOS_eng2=0\nPOS_eng3=0\nPOS_RIO=0\nSteklo=0\n"
            "Steklo_sel=0\nSRD_drop=0\nSRD_cond=0\nSRD_vozd=0\nSRD_rez=0\nSRD_ekip=0\nSRD_tsalon=0\nSRD_temp=0\n"
            "No_smoking=0\nSeat_belts=0\nSRD_alt=0\nSquawk=0\nCO70=0\nCO70_mode=0\n"
            "[System]\nTime=2006060614\n");
}

// A file laid out by hand, with other sections, keys, comments, blank lines and CRLF lines.
constexpr char kHandMadeFile[] =
    "; Kavelsys cockpit state\r\n"
    "\r\n"
    "[Sound]\r\n"
    "Volume = 80\r\n"
    "[3D]\r\n"
    "Crew = 1\r\n"
    "Pax=0\r\n"
    "Yoke=1   \r\n"  // blanks at the end stay
    "[Crew]\r\n"
    "Failure=1\r\n"
    "VirtCrewBI=1\r\n"
    "VirtCrew2P=0\r\n"
    "\r\n"
    "[Panel]\r\n"
    "ACT-5=0\r\nGMK_p=12\r\nGMK_lat=0\r\nAGB1=-5\r\nAGB2=7\r\nBooster=1\r\nPT500_RLS=0\r\nPT500_AP=0\r\n"
    "Manometer=0\r\nPPS_Sound=0\r\nKr_obd=0\r\nKr_kol=0\r\nRTU=0\r\nSPU=1\r\nSPU2=0\r\nDvornik=0\r\nVent=0\r\n"
    "Fary=1\r\n"
    "; the autopilot\r\n"
    "AP_ready=0\r\nAP_on=0\r\nAP_sw=0\r\nAP_htang=0\r\nARK1_L=375\r\nARK1_R=-375\r\nARK1=1\r\nARK2_L=1234\r\n"
    "ARK2_R=0\r\nARK2=0\r\nDUA=0\r\nRIO=0\r\nPOS_auto=0\r\nPOS=2\r\nPOS_eng1=0\r\nPOS_eng2=0\r\nPOS_eng3=0\r\n"
    "POS_RIO=0\r\nSteklo=0\r\nSteklo_sel=0\r\nSRD_drop=0\r\nSRD_cond=0\r\nSRD_vozd=0\r\nSRD_rez=0\r\n"
    "SRD_ekip=0\r\nSRD_tsalon=0\r\nSRD_temp=22\r\nNo_smoking=0\r\nSeat_belts=0\r\nSRD_alt=0\r\nSquawk=7700\r\n"
    "CO70=1\r\nCO70_mode=0\r\n"
    "Custom=abc\r\n"
    "\r\n"
    "[System]\r\n"
    "Time=2006060612\r\n"
    "Pilot=\"someone\"\r\n";

TEST_F(StateTest, AHandMadeFileKeepsEveryByteThroughASaveOfTheSameValues) {
  writeStateFile(kHandMadeFile);
  loadCockpitState();  // the same hour: nothing drifts, and nothing lies beyond its limits
  saveCockpitState();
  // Lines whose value is unchanged keep their own form: Crew = 1 its blanks, Fary its capital. The
  // comments, the unknown keys and the CRLF ends stay too.
  EXPECT_EQ(stateFile(), kHandMadeFile);
}

TEST_F(StateTest, AHandMadeFileChangesOnlyTheValuesThatChanged) {
  std::string before = kHandMadeFile;
  // Two keys missing: they come back, with their defaults, directly after the last key line of
  // their section.
  before.erase(before.find("Pax=0\r\n"), 7);
  before.erase(before.find("CO70_mode=0\r\n"), 13);
  writeStateFile(before);
  // From 12 o'clock on the 6th to 9 o'clock on the 7th is 21 hours; the 30 minutes do not count.
  host.setClock(test::utc(2006, 6, 7, 9, 30));
  loadCockpitState();
  setVariable(var::kBooster, 0.0);
  setVariable(var::kSRDTzad, 23.0);
  saveCockpitState();

  std::string expected = before;
  // Fails the test where the old text is missing, but the assertion leaves only the lambda; the
  // lines after the call still run.
  const auto replace = [&expected](const std::string& from, const std::string& to) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("Booster=1\r\n", "Booster=0\r\n");
  replace("SRD_temp=22\r\n", "SRD_temp=23\r\n");
  // The removed line said 0, but a missing key loads as its default, 1, and that is what the save
  // writes.
  replace("Yoke=1   \r\n", "Yoke=1   \r\nPax=1\r\n");
  replace("Custom=abc\r\n", "Custom=abc\r\nCO70_mode=0\r\n");
  replace("Time=2006060612\r\n", "Time=2006060709\r\n");
  // 21 hours parked: the attitude indicators move by 2 and 2, the compass by 21 (up, up, down).
  replace("GMK_p=12\r\n", "GMK_p=-9\r\n");
  replace("AGB1=-5\r\n", "AGB1=-3\r\n");
  replace("AGB2=7\r\n", "AGB2=9\r\n");
  EXPECT_EQ(stateFile(), expected);
}

}  // namespace
}  // namespace kavel
