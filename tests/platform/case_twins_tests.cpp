// A route folder that holds "a.dat" and "A.DAT": the listing returns both, and the tug, opening each
// name as the listing returned it, reads that very file; any other spelling opens the first of the two
// in byte order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace kavel {
namespace {

using test::TempFolder;

// The anchor's latitude of a route file, or -1 when it does not open.
float anchorLatitude(const std::string& path) {
  platform::TextFile* file = platform::textOpen(path.c_str());
  if (file == nullptr) return -1.0f;
  float latitude = 0;
  float longitude = 0;
  int length = 0;
  platform::textScanAnchor(file, &latitude, &longitude, &length);
  platform::textClose(file);
  return latitude;
}

// With no other listing open the listing is one of the few kept in fixed storage; with three open it
// is the fourth, listed into memory of its own.
class CaseTwins : public testing::TestWithParam<int> {};

TEST_P(CaseTwins, EachListedNameOpensThatVeryFile) {
  TempFolder folder;
  TempFolder::write("Gauges/TUG/a.dat", "1 0 0\n");
  TempFolder::write("Gauges/TUG/A.DAT", "2 0 0\n");
  TempFolder::write("Gauges/TUG/b.dat", "3 0 0\n");
  char name[platform::kListingNameSize];
  std::vector<platform::Listing*> others;
  for (int i = 0; i < GetParam(); ++i) {
    others.push_back(platform::listFirst("Gauges\\TUG\\*.dat", name));
    ASSERT_NE(others.back(), nullptr);
  }

  platform::Listing* listing = platform::listFirst("Gauges\\TUG\\*.dat", name);
  ASSERT_NE(listing, nullptr);
  std::vector<std::pair<std::string, float>> read;
  do read.emplace_back(name, anchorLatitude(std::string("Gauges\\TUG\\") + name));
  while (platform::listNext(listing, name));
  const std::vector<std::pair<std::string, float>> expected = {{"A.DAT", 2.0f}, {"a.dat", 1.0f}, {"b.dat", 3.0f}};
  EXPECT_EQ(read, expected);

  // Just after "a.dat" was listed, another spelling of it is no listed name: the first in byte order.
  platform::listClose(listing);
  listing = platform::listFirst("gauges\\tug\\?.dat", name);
  ASSERT_NE(listing, nullptr);
  ASSERT_TRUE(platform::listNext(listing, name));
  ASSERT_STREQ(name, "a.dat");
  EXPECT_EQ(anchorLatitude("Gauges\\TUG\\a.dat"), 1.0f);
  EXPECT_EQ(anchorLatitude("GAUGES/tug/a.dat"), 1.0f);  // the same folder, written otherwise
  EXPECT_EQ(anchorLatitude("Gauges\\TUG\\A.dat"), 2.0f);
  platform::listClose(listing);
  for (platform::Listing* other : others) platform::listClose(other);

  // With no listing open, every spelling opens the first in byte order.
  EXPECT_EQ(anchorLatitude("Gauges\\TUG\\a.dat"), 2.0f);
  EXPECT_EQ(anchorLatitude("Gauges\\TUG\\A.DAT"), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(KeptAndApart, CaseTwins, testing::Values(0, 3));

}  // namespace
}  // namespace kavel
