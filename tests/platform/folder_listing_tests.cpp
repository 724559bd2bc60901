#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace kavel {
namespace {

using test::TempFolder;

std::vector<std::string> listAll(const char* pattern) {
  std::vector<std::string> names;
  char name[platform::kListingNameSize];
  platform::Listing* listing = platform::listFirst(pattern, name);
  if (listing == nullptr) return names;
  do names.emplace_back(name);
  while (platform::listNext(listing, name));
  platform::listClose(listing);
  return names;
}

TEST(FolderListing, MatchesThePatternAndSortsWithAnUpperCaseFold) {
  TempFolder folder;
  for (const char* name : {"b.dat", "A.DAT", "_c.dat", "Z.Dat", "a.data", "c.txt", "dat", ".dat"})
    TempFolder::write(std::string("gauges/tug/") + name, "");
  TempFolder::makeFolder("gauges/tug/d.dat");
  // "_" (0x5F) folds after "Z"; long names only, so "a.data" is not a "*.dat" (see folder_listing.cpp).
  const std::vector<std::string> expected = {".dat", "A.DAT", "b.dat", "d.dat", "Z.Dat", "_c.dat"};
  EXPECT_EQ(listAll("Gauges\\TUG\\*.dat"), expected);
  EXPECT_EQ(listAll("GAUGES/TUG/?.dat"), (std::vector<std::string>{"A.DAT", "b.dat", "d.dat", "Z.Dat"}));
  EXPECT_EQ(listAll("gauges\\tug\\*.D?T?"), (std::vector<std::string>{"a.data"}));
}

TEST(FolderListing, NothingWhenTheFolderIsMissingOrNothingMatches) {
  TempFolder folder;
  TempFolder::write("Gauges/TUG/route.txt", "");
  TempFolder::makeFolder("Gauges/Empty");
  char name[platform::kListingNameSize] = "unchanged";
  for (const char* pattern : {"Gauges\\TUG\\*.dat", "Gauges\\Empty\\*.dat", "Gauges\\Missing\\*.dat", "Gauges\\TUG\\"})
    EXPECT_EQ(platform::listFirst(pattern, name), nullptr) << pattern;
  EXPECT_FALSE(platform::listNext(nullptr, name));
  platform::listClose(nullptr);
}

TEST(TextFile, OpensThroughTheResolverAndScansAnchorAndRows) {
  TempFolder folder;
  TempFolder::write("Gauges/TUG/Route.DAT", "55.5 37.25 0x10\n1 2 3 4 5 6\n7 8\n");
  TempFolder::makeFolder("Gauges/TUG/folder.dat");
  platform::TextFile* file = platform::textOpen("gauges\\tug\\route.dat");
  ASSERT_NE(file, nullptr);
  float latitude = 0;
  float longitude = 0;
  int length = 0;
  EXPECT_EQ(platform::textScanAnchor(file, &latitude, &longitude, &length), 3);
  EXPECT_EQ(latitude, 55.5f);
  EXPECT_EQ(longitude, 37.25f);
  EXPECT_EQ(length, 16);
  float row[6] = {};
  EXPECT_EQ(platform::textScanRow(file, row), 6);
  EXPECT_EQ(row[5], 6.0f);
  EXPECT_EQ(platform::textScanRow(file, row), 2);
  EXPECT_EQ(row[1], 8.0f);
  EXPECT_LT(platform::textScanRow(file, row), 0);
  platform::textClose(file);

  EXPECT_EQ(platform::textOpen("gauges\\tug\\folder.dat"), nullptr);
  EXPECT_EQ(platform::textOpen("gauges\\tug\\missing.dat"), nullptr);
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {

// More entries than a kept snapshot holds: the folder is listed and searched all the same.
TEST(FolderListing, AFolderTooLargeToKeepIsStillListedAndResolved) {
  TempFolder folder;
  constexpr int kEntries = 16500;
  TempFolder::makeFolder("big");
  for (int i = kEntries - 1; i >= 0; --i) {
    char name[32];
    std::snprintf(name, sizeof name, "big/R%05d.dat", i);
    if (std::FILE* file = std::fopen(name, "w")) std::fclose(file);
  }
  const std::vector<std::string> names = listAll("BIG\\*.DAT");
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(names.front(), "R00000.dat");
  EXPECT_EQ(names.back(), "R16499.dat");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  platform::TextFile* file = platform::textOpen("Big\\r16499.DAT");
  EXPECT_NE(file, nullptr);
  platform::textClose(file);
}

}  // namespace
}  // namespace kavel
