#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/portable/host.h"
#include "tests/support/temp_folder.h"

namespace kavel {
namespace {

using test::TempFolder;

std::string resolved(const std::string& path) {
  char out[1024];
  EXPECT_TRUE(portable::resolvePath(path.c_str(), out, sizeof out)) << path;
  return out;
}

TEST(PathResolver, MatchesEveryComponentWithoutCaseAndKeepsWhatIsMissing) {
  TempFolder folder;
  TempFolder::write("Gauges/TUG/Route1.DAT", "");
  TempFolder::write("Gauges/Kavel_cfg/Kavel.ini", "");
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"gauges\\tug\\route1.dat", "Gauges/TUG/Route1.DAT"},
      {"gauges/Kavel_cfg/Kavel.ini", "Gauges/Kavel_cfg/Kavel.ini"},
      {"GAUGES/KAVEL_CFG/new.ini", "Gauges/Kavel_cfg/new.ini"},       // a file about to be made
      {"gauges/Missing/Sub/route1.dat", "Gauges/Missing/Sub/route1.dat"},  // nothing below a missing folder
      {"gauges/tug/route1.dat/more", "Gauges/TUG/Route1.DAT/more"},   // a file is no folder
      {"./gauges/../GAUGES//tug", "./Gauges/../Gauges//TUG"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(resolved(c.path), c.expected) << c.path;
  EXPECT_EQ(resolved(folder.path() + "/GAUGES\\tug"), folder.path() + "/Gauges/TUG");
}

TEST(PathResolver, EntriesDifferingOnlyInCaseResolveToTheFirstInByteOrder) {
  TempFolder folder;
  TempFolder::makeFolder("dup");
  TempFolder::makeFolder("Dup");
  TempFolder::makeFolder("DUP");
  EXPECT_EQ(resolved("dup/x"), "DUP/x");
  EXPECT_EQ(resolved("Dup/x"), "DUP/x");
}

// Folders read once are kept; a name made since, or a folder of the same name made anew, is still found.
TEST(PathResolver, FindsWhatWasMadeAfterTheFolderWasRead) {
  {
    TempFolder folder;
    TempFolder::write("Gauges/TUG/a.dat", "");
    EXPECT_EQ(resolved("gauges/tug/A.DAT"), "Gauges/TUG/a.dat");
    TempFolder::write("Gauges/TUG/B.dat", "");
    TempFolder::makeFolder("Gauges/Kavel_cfg");
    EXPECT_EQ(resolved("gauges/tug/b.DAT"), "Gauges/TUG/B.dat");
    EXPECT_EQ(resolved("GAUGES/KAVEL_CFG/x"), "Gauges/Kavel_cfg/x");
    EXPECT_EQ(resolved("gauges/tug/A.DAT"), "Gauges/TUG/a.dat");
  }
  TempFolder other;
  TempFolder::write("gauges/tug/A.DAT", "");
  EXPECT_EQ(resolved("Gauges/TUG/a.dat"), "gauges/tug/A.DAT");
}

// A host that reports what it makes (a scenario's set-up): the reported entries are found in every
// spelling, in listing order among those already there, without the folder being read again; once
// the host is done, a name it did not report is found again by reading the folder.
TEST(PathResolver, TakesInWhatTheHostReportsItMade) {
  TempFolder folder;
  TempFolder::write("Gauges/TUG/m.dat", "");
  EXPECT_EQ(resolved("gauges/tug/x"), "Gauges/TUG/x");  // the folders are read and kept
  char name[platform::kListingNameSize] = {};
  platform::listClose(platform::listFirst("gauges\\tug\\*.dat", name));  // and the listing's too
  for (const char* made : {"Gauges/TUG/z.dat", "Gauges/TUG/a.dat", "Gauges/TUG/B.dat", "Gauges/TUG/b.dat"}) {
    TempFolder::write(made, "");
    portable::entryMade(made);
  }
  TempFolder::makeFolder("Gauges/Kavel_cfg");
  portable::entryMade("Gauges/Kavel_cfg");
  EXPECT_EQ(resolved("GAUGES/TUG/Z.DAT"), "Gauges/TUG/z.dat");
  EXPECT_EQ(resolved("gauges/tug/A.dat"), "Gauges/TUG/a.dat");
  EXPECT_EQ(resolved("gauges/tug/b.DAT"), "Gauges/TUG/B.dat");  // the first in byte order
  EXPECT_EQ(resolved("gauges/tug/M.DAT"), "Gauges/TUG/m.dat");
  EXPECT_EQ(resolved("gauges/kavel_CFG/Kavel.ini"), "Gauges/Kavel_cfg/Kavel.ini");
  std::string listed;
  platform::Listing* listing = platform::listFirst("gauges\\tug\\*.dat", name);
  for (bool more = listing != nullptr; more; more = platform::listNext(listing, name)) listed += std::string(name) + " ";
  platform::listClose(listing);
  EXPECT_EQ(listed, "a.dat B.dat b.dat m.dat z.dat ");
  portable::entriesMadeDone();
  TempFolder::write("Gauges/TUG/Quiet.dat", "");  // made, and not reported
  EXPECT_EQ(resolved("gauges/tug/quiet.DAT"), "Gauges/TUG/Quiet.dat");
}

TEST(PathResolver, RefusesABufferTooSmall) {
  TempFolder folder;
  char out[6];
  EXPECT_TRUE(portable::resolvePath("a\\b\\c", out, sizeof out));
  EXPECT_STREQ(out, "a/b/c");
  EXPECT_FALSE(portable::resolvePath("a\\b\\cd", out, sizeof out));
  EXPECT_FALSE(portable::resolvePath("a", out, 0));
}

}  // namespace
}  // namespace kavel
