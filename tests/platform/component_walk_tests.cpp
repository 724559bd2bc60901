// The walk both resolvers share, over a folder tree of the test's own: what it writes for each
// component, and which folders it asks about.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows_like/ascii_case.h"
#include "platform/windows_like/component_walk.h"

namespace kavel::portable {
namespace {

// Folder (as resolved so far, with its last "/") -> its entries.
const std::map<std::string, std::vector<std::string>> kTree = {
    {"", {"Gauges", "other"}},
    {"Gauges/", {"TUG", "Kavel_cfg"}},
    {"Gauges/TUG/", {"Route.DAT"}},
    {"/", {"sim"}},
    {"/sim/", {"Gauges"}},
    {"./", {"Gauges"}},
    {"./Gauges/", {"TUG"}},
    {"./Gauges/../", {"other"}},
};

struct Walk {
  bool fits = false;
  std::string out;
  std::vector<std::string> asked;  // folder|component, in order
};

Walk walk(const std::string& path, std::size_t outSize = kPathCapacity) {
  Walk result;
  std::vector<char> out(outSize == 0 ? 1 : outSize, 'x');
  result.fits = walkComponents(path, out.data(), outSize,
                               [&](std::string_view folder, std::string_view component, char (&found)[kEntryNameCapacity]) {
                                 result.asked.push_back(std::string(folder) + "|" + std::string(component));
                                 const auto entries = kTree.find(std::string(folder));
                                 if (entries == kTree.end()) return false;
                                 for (const std::string& entry : entries->second) {
                                   if (!equalsWithoutCase(entry, component)) continue;
                                   entry.copy(found, entry.size());
                                   found[entry.size()] = '\0';
                                   return true;
                                 }
                                 return false;
                               });
  if (result.fits) result.out = out.data();
  return result;
}

TEST(ComponentWalk, WritesEachComponentAsItsFolderSpellsIt) {
  struct Case {
    const char* path;
    const char* resolved;
  };
  const Case cases[] = {
      {"gauges\\tug\\route.dat", "Gauges/TUG/Route.DAT"},
      {"GAUGES/tug\\ROUTE.dat", "Gauges/TUG/Route.DAT"},
      {"gauges\\tug\\new.dat", "Gauges/TUG/new.dat"},      // a file about to be made keeps its name
      {"gauges\\missing\\ROUTE.DAT", "Gauges/missing/ROUTE.DAT"},
      {"/SIM/gauges", "/sim/Gauges"},
      {"./gauges/tug/", "./Gauges/TUG/"},  // the empty last component stays empty
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(walk(c.path).out, c.resolved) << c.path;
}

TEST(ComponentWalk, AsksNothingBelowAMissingComponentAndKeepsDotsAsTheyStand) {
  EXPECT_EQ(walk("none\\tug\\route.dat").asked, (std::vector<std::string>{"|none"}));
  // "." and ".." are not looked up; the folder so far carries them on.
  const Walk dotted = walk(".\\gauges\\..\\other");
  EXPECT_EQ(dotted.out, "./Gauges/../other");
  EXPECT_EQ(dotted.asked, (std::vector<std::string>{"./|gauges", "./Gauges/../|other"}));
}

TEST(ComponentWalk, RefusesWhatDoesNotFit) {
  EXPECT_FALSE(walk(std::string(kPathCapacity, 'a')).fits);  // longer than any path
  EXPECT_TRUE(walk(std::string(kPathCapacity - 1, 'a')).fits);
  EXPECT_FALSE(walk("gauges\\tug", 10).fits);  // "Gauges/TUG" and its end need 11
  EXPECT_TRUE(walk("gauges\\tug", 11).fits);
  EXPECT_FALSE(walk("a", 0).fits);
}

}  // namespace
}  // namespace kavel::portable
