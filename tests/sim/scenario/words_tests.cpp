// The nearest spellings a mistake suggests: which names are near, and a search that stays quick
// whatever the length of the word.
#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/interface/known_names.h"
#include "sim/scenario/parser.h"
#include "sim/scenario/words.h"

namespace kavelsim {
namespace {

// Optimal string alignment distance, capitals ignored: the whole table, as the textbook has it.
std::size_t plainDistance(const std::string& a, const std::string& b) {
  const auto same = [&](std::size_t i, std::size_t j) {
    return std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[j]));
  };
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(i - 1, j - 1) ? 0 : 1)});
      if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1)) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

TEST(NearestNames, SuggestWhatIsWithinAThirdOfTheWord) {
  const std::vector<std::string> names{"bi kkp", "Virt Crew BI", "Seat belts", "Seat Belts", "token", "ramp"};
  const struct {
    const char* word;
    std::vector<std::string> suggested;
  } cases[] = {
      {"bi kpp", {"bi kkp"}},                       // two neighbours swapped: one edit
      {"seat belts", {"Seat belts", "Seat Belts"}},  // capitals ignored, both kept, in list order
      {"virt crew bl", {"Virt Crew BI"}},
      {"tokn", {"token"}},
      {"tkn", {}},   // two edits in three letters: more than a third
      {"ramp", {}},  // the name itself is no suggestion
      {"xyzzy", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(nearestNames(c.word, names), c.suggested) << c.word;
  EXPECT_EQ(nearestNames("seat belt", {"Sat bolts", "Seat belts"}, 1), std::vector<std::string>{"Seat belts"})
      << "closest first";
}

// The band the search works in gives exactly what the whole table gives, wherever the words differ.
TEST(NearestNames, AgreeWithTheWholeTable) {
  std::mt19937 random(20);
  const std::string letters = "abAB ";
  const auto word = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(letters[random() % letters.size()]);
    return text;
  };
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string a = word(random() % 13);
    const std::string b = word(random() % 13);
    const std::size_t allowed = std::clamp<std::size_t>(a.size() / 3, 1, 3);
    const bool near = a != b && plainDistance(a, b) <= allowed;
    EXPECT_EQ(!nearestNames(a, {b}).empty(), near) << "'" << a << "' and '" << b << "'";
  }
}

TEST(NearestNames, ALongWordIsAnsweredAtOnce) {
  const std::string huge(256 * 1024, 'a');
  std::string almost = huge;
  almost[1000] = 'b';
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(nearestNames(huge, knownVariableNames()).empty());
  EXPECT_TRUE(nearestNames(huge, lookedUpNames()).empty());
  EXPECT_EQ(nearestNames(almost, {"Crew", huge}), std::vector<std::string>{huge}) << "a long name is still found";
  const ScenarioReading reading =
      readScenario("panel " + huge + "\n@0 " + huge + " = 1\n@0 var \"" + huge + "\" = 1\nrun 1\n", "long.scn");
  EXPECT_EQ(reading.errors.size(), 1u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace kavelsim
