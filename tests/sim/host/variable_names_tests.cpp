// The host's names: exact bytes, case counting, an unknown name -1, however the module hands them
// (the same buffer spelling another name, a buffer that no longer spells any) and however many.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/host/variable_names.h"

namespace kavelsim {
namespace {

TEST(VariableNames, MatchExactlyWhateverBufferHoldsTheName) {
  VariableNames names;
  const std::int32_t crew = names.add("Crew");
  const std::int32_t lower = names.add("crew");
  EXPECT_NE(crew, lower);
  for (const char* unknown : {"CREW", "Cre", "Crew ", "", "Crewe"}) EXPECT_EQ(names.find(unknown), -1) << unknown;
  EXPECT_EQ(names.find("Crew"), crew);
  EXPECT_EQ(names.find("Crew"), crew);  // a second time, by the address it came from
  EXPECT_EQ(names.find(std::string_view("crew")), lower);

  // One writable buffer, spelling one name after another.
  char buffer[16] = "Crew";
  EXPECT_EQ(names.find(buffer), crew);
  std::strcpy(buffer, "crew");
  EXPECT_EQ(names.find(buffer), lower);
  std::strcpy(buffer, "Cre");
  EXPECT_EQ(names.find(buffer), -1);
  std::strcpy(buffer, "Crew");
  EXPECT_EQ(names.find(buffer), crew);
}

TEST(VariableNames, ManyNamesEachKeepTheirIds) {
  VariableNames names;
  constexpr int kNames = 5000;
  std::vector<std::string> spelled;
  for (int i = 0; i < kNames; ++i) {
    spelled.push_back("name " + std::to_string(i));
    EXPECT_EQ(names.add(spelled.back()), i);
  }
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kNames; ++i) ASSERT_EQ(names.find(spelled[static_cast<std::size_t>(i)].c_str()), i);
  EXPECT_EQ(names.find("name 5000"), -1);
  EXPECT_EQ(names.name(42), "name 42");
}

// Names handed from read-only storage are found by their address alone, in a table that grows until each
// has a slot of its own: thousands of them, each twice, keep their ids, and a writable copy of one
// spelling is found by its bytes.
constexpr int kFixedNames = 3000;
constexpr std::size_t kNameRoom = 8;
struct FixedNames {
  char names[kFixedNames][kNameRoom];
};
constexpr FixedNames fixedNames() {
  FixedNames fixed{};
  for (int i = 0; i < kFixedNames; ++i) {
    fixed.names[i][0] = 'v';
    for (int n = i, at = 4; at > 0; --at, n /= 10) fixed.names[i][at] = static_cast<char>('0' + n % 10);
  }
  return fixed;
}
constexpr FixedNames kFixed = fixedNames();  // in the program's read-only data

TEST(VariableNames, ThousandsOfFixedAddressesKeepTheirIds) {
  VariableNames names;
  std::vector<std::int32_t> ids;
  for (const auto& name : kFixed.names) ids.push_back(names.add(name));
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kFixedNames; ++i) ASSERT_EQ(names.find(kFixed.names[i]), ids[static_cast<std::size_t>(i)]) << i;
  char copy[kNameRoom];
  std::memcpy(copy, kFixed.names[1234], kNameRoom);
  EXPECT_EQ(names.find(copy), ids[1234]);
  EXPECT_EQ(names.find(static_cast<const char*>(nullptr)), VariableNames::kNone);
}

}  // namespace
}  // namespace kavelsim
