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

}  // namespace
}  // namespace kavelsim
