#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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
  // "_" (0x5F) folds after "Z"; long names only, so "a.data" is not a "*.dat" (see
  // platform/portable/listing.cpp).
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
  TempFolder::write("Gauges/TUG/Route.DAT", "55.5 63.25 0x10\n1 2 3 4 5 6\n7 8\n");
  TempFolder::makeFolder("Gauges/TUG/folder.dat");
  platform::TextFile* file = platform::textOpen("gauges\\tug\\route.dat");
  ASSERT_NE(file, nullptr);
  float latitude = 0;
  float longitude = 0;
  int length = 0;
  EXPECT_EQ(platform::textScanAnchor(file, &latitude, &longitude, &length), 3);
  EXPECT_EQ(latitude, 55.5f);
  EXPECT_EQ(longitude, 63.25f);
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

namespace kavel {
namespace {

// The first number of a route file, or -1 when it does not open.
float firstNumber(const char* path) {
  platform::TextFile* file = platform::textOpen(path);
  if (file == nullptr) return -1.0f;
  float latitude = 0;
  float longitude = 0;
  int length = 0;
  platform::textScanAnchor(file, &latitude, &longitude, &length);
  platform::textClose(file);
  return latitude;
}

// While the route folder is listed, its files open through the listing's folder: by the same rules as
// any other open, and seeing what changed in the folder or the current folder since the listing began.
TEST(TextFile, FilesOfAListedFolderOpenByTheResolversRulesWhileTheFolderChanges) {
  TempFolder folder;
  TempFolder::write("Gauges/TUG/b.dat", "1 0 0\n");
  TempFolder::write("Gauges/TUG/twin.dat", "3 0 0\n");
  TempFolder::write("Gauges/TUG/Twin.dat", "2 0 0\n");
  TempFolder::write("Gauges/TUG/gone.dat", "4 0 0\n");
  TempFolder::makeFolder("Gauges/TUG/d.dat");
  TempFolder::write("other/gauges/tug/B.DAT", "9 0 0\n");
  char name[platform::kListingNameSize];
  platform::Listing* listing = platform::listFirst("Gauges\\TUG\\*.dat", name);
  ASSERT_NE(listing, nullptr);

  EXPECT_EQ(firstNumber("Gauges\\TUG\\b.dat"), 1.0f);
  EXPECT_EQ(firstNumber("gauges/tug\\B.DAT"), 1.0f);
  EXPECT_EQ(firstNumber("Gauges\\TUG\\TWIN.DAT"), 2.0f);  // the first in byte order of the case twins
  EXPECT_EQ(firstNumber("Gauges\\TUG\\d.dat"), -1.0f);   // a folder is not a route file
  EXPECT_EQ(firstNumber("Gauges\\TUG\\missing.dat"), -1.0f);

  // Relative paths follow the current folder, also when it changes during the listing.
  ASSERT_EQ(chdir("other"), 0);
  EXPECT_EQ(firstNumber("Gauges\\TUG\\b.dat"), 9.0f);
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_EQ(firstNumber("Gauges\\TUG\\b.dat"), 1.0f);

  // A case twin made after the listing began, a tick of the file clock later, is the one opened.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  TempFolder::write("Gauges/TUG/B.dat", "6 0 0\n");
  EXPECT_EQ(firstNumber("Gauges\\TUG\\b.dat"), 6.0f);
  ASSERT_EQ(std::remove("Gauges/TUG/gone.dat"), 0);
  EXPECT_EQ(firstNumber("Gauges\\TUG\\gone.dat"), -1.0f);
  TempFolder::write("Gauges/TUG/New.dat", "5 0 0\n");
  EXPECT_EQ(firstNumber("Gauges\\TUG\\new.dat"), 5.0f);

  platform::listClose(listing);
  EXPECT_EQ(firstNumber("Gauges\\TUG\\twin.dat"), 2.0f);
}

// The tug's open of each entry as it is listed: the entry the listing has just returned opens as the
// listing found the folder (the folder is checked once, when the listing begins), that very entry of
// case twins; any other path opens as textOpen opens it. A file opened in a slot another file left reads
// only its own bytes.
TEST(TextFile, TheEntryJustListedOpensThroughItsListingAndAnyOtherPathAsTextOpen) {
  TempFolder folder;
  TempFolder::write("Gauges/TUG/a.dat", "1 0 0\n" + std::string(5000, ' ') + "7 7 7\n");  // past one buffer
  TempFolder::write("Gauges/TUG/B.dat", "2 0 0\n");
  TempFolder::write("Gauges/TUG/b.dat", "3 0 0\n");
  TempFolder::makeFolder("Gauges/TUG/c.dat");
  TempFolder::write("other/Gauges/TUG/a.dat", "9 0 0\n");
  const auto anchor = [](platform::TextFile* file) {
    float latitude = -1.0f;
    float longitude = -1.0f;
    int length = -1;
    const int read = platform::textScanAnchor(file, &latitude, &longitude, &length);
    return read == 3 ? latitude : -static_cast<float>(read) - 100.0f;
  };
  char name[platform::kListingNameSize];
  platform::Listing* listing = platform::listFirst("Gauges\\TUG\\*.dat", name);
  ASSERT_NE(listing, nullptr);
  std::vector<float> anchors;
  std::vector<float> next;  // a second scan: a.dat's after 5000 blanks, the end of the file for the others
  do {
    platform::TextFile* file = platform::textOpenListed(listing, ("Gauges\\TUG\\" + std::string(name)).c_str());
    anchors.push_back(file == nullptr ? -1.0f : anchor(file));
    next.push_back(file == nullptr ? -1.0f : anchor(file));
    platform::textClose(file);
  } while (platform::listNext(listing, name));
  constexpr float kEnd = -100.0f;  // the scan assigned nothing: the blank line end, then the end
  EXPECT_EQ(anchors, (std::vector<float>{1.0f, 2.0f, 3.0f, -1.0f}));  // a folder does not open
  EXPECT_EQ(next, (std::vector<float>{7.0f, kEnd, kEnd, -1.0f}));

  // Not the entry just listed: by the resolver's rules, against the current folder of now.
  platform::TextFile* twin = platform::textOpenListed(listing, "gauges\\tug\\B.DAT");
  EXPECT_EQ(anchor(twin), 2.0f);
  platform::textClose(twin);
  ASSERT_EQ(chdir("other"), 0);
  platform::TextFile* other = platform::textOpenListed(listing, "Gauges\\TUG\\a.dat");
  EXPECT_EQ(anchor(other), 9.0f);
  platform::textClose(other);
  ASSERT_EQ(chdir(".."), 0);
  platform::listClose(listing);
  EXPECT_EQ(platform::textOpenListed(nullptr, "Gauges\\TUG\\missing.dat"), nullptr);
}


// Three listings and eight open files at once are kept in fixed storage: a fourth listing is listed into
// memory of its own, a ninth open file is refused, and a closed one frees its place for the next.
TEST(FixedStorage, AFourthListingIsListedApartAndANinthOpenFileIsRefused) {
  TempFolder folder;
  constexpr int kFiles = 9;
  const auto path = [](int i) { return "Gauges/TUG/r" + std::to_string(i) + ".dat"; };
  for (int i = 0; i < kFiles; ++i) TempFolder::write(path(i), std::to_string(i) + " 0 0\n");

  char name[platform::kListingNameSize];
  std::vector<platform::Listing*> listings;
  for (int i = 0; i < 4; ++i) {
    listings.push_back(platform::listFirst("Gauges\\TUG\\*.dat", name));
    ASSERT_NE(listings.back(), nullptr);
    EXPECT_STREQ(name, "r0.dat");
  }
  for (platform::Listing* listing : listings) {
    ASSERT_TRUE(platform::listNext(listing, name));
    EXPECT_STREQ(name, "r1.dat");
  }
  EXPECT_EQ(firstNumber("Gauges\\TUG\\r5.dat"), 5.0f);
  for (platform::Listing* listing : listings) platform::listClose(listing);
  EXPECT_EQ(listAll("Gauges\\TUG\\*.dat").size(), static_cast<std::size_t>(kFiles));

  constexpr int kOpenAtOnce = 8;
  std::vector<platform::TextFile*> files;
  for (int i = 0; i < kOpenAtOnce; ++i) {
    files.push_back(platform::textOpen(path(i).c_str()));
    ASSERT_NE(files.back(), nullptr) << i;
  }
  EXPECT_EQ(platform::textOpen(path(8).c_str()), nullptr);
  platform::textClose(files[3]);
  files[3] = platform::textOpen(path(8).c_str());
  ASSERT_NE(files[3], nullptr);
  for (std::size_t i = 0; i < files.size(); ++i) {  // each reads its own file
    float latitude = -1;
    float longitude = 0;
    int length = 0;
    EXPECT_EQ(platform::textScanAnchor(files[i], &latitude, &longitude, &length), 3);
    EXPECT_EQ(latitude, static_cast<float>(i == 3 ? 8 : i));
  }
  for (platform::TextFile* file : files) platform::textClose(file);
}

}  // namespace
}  // namespace kavel
