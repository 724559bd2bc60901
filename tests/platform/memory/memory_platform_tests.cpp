// The panel page's platform (platform/memory/), built here on its own: the files in linear memory
// found through the shared resolver's walk, and the route folder's case twins opened as the listing
// returned them.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/memory/memory_files.h"
#include "platform/platform.h"
#include "platform/windows_like/path_resolver.h"

namespace kavel {
namespace {

class MemoryPlatform : public testing::Test {
 protected:
  void SetUp() override {
    memory::clear();
    ASSERT_TRUE(memory::makeFolders("/sim/Gauges/TUG"));
    ASSERT_TRUE(memory::enterFolder("/sim"));
  }
  void TearDown() override { memory::clear(); }

  static void write(const char* path, const char* text) { ASSERT_TRUE(memory::writeFile(path, text)); }
};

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

TEST_F(MemoryPlatform, ResolvesEachComponentWithoutCase) {
  write("/sim/Gauges/TUG/Route.DAT", "1 0 0\n");
  EXPECT_EQ(portable::resolve("gauges\\tug\\route.dat"), "Gauges/TUG/Route.DAT");
  EXPECT_EQ(portable::resolve("/SIM/gauges/Tug/new.dat"), "/sim/Gauges/TUG/new.dat");
  EXPECT_EQ(portable::resolve("gauges\\none\\ROUTE.DAT"), "Gauges/none/ROUTE.DAT");
  EXPECT_EQ(anchorLatitude("GAUGES\\TUG\\ROUTE.DAT"), 1.0f);
}

TEST_F(MemoryPlatform, EachListedCaseTwinOpensThatVeryFile) {
  write("/sim/Gauges/TUG/a.dat", "1 0 0\n");
  write("/sim/Gauges/TUG/A.DAT", "2 0 0\n");
  write("/sim/Gauges/TUG/b.dat", "3 0 0\n");
  char name[platform::kListingNameSize];
  platform::Listing* listing = platform::listFirst("Gauges\\TUG\\*.dat", name);
  ASSERT_NE(listing, nullptr);
  std::vector<std::pair<std::string, float>> read;
  do read.emplace_back(name, anchorLatitude(std::string("Gauges\\TUG\\") + name));
  while (platform::listNext(listing, name));
  const std::vector<std::pair<std::string, float>> expected = {{"A.DAT", 2.0f}, {"a.dat", 1.0f}, {"b.dat", 3.0f}};
  EXPECT_EQ(read, expected);
  platform::listClose(listing);

  listing = platform::listFirst("gauges/tug/?.dat", name);
  ASSERT_NE(listing, nullptr);
  ASSERT_TRUE(platform::listNext(listing, name));
  ASSERT_STREQ(name, "a.dat");
  EXPECT_EQ(anchorLatitude("/sim/GAUGES/TUG/a.dat"), 1.0f);  // the listed folder, written otherwise
  EXPECT_EQ(anchorLatitude("Gauges\\TUG\\A.dat"), 2.0f);     // not a listed name: the first in byte order
  ASSERT_TRUE(memory::enterFolder("/"));
  EXPECT_EQ(anchorLatitude("sim\\Gauges\\TUG\\a.dat"), 1.0f);  // the same folder from elsewhere
  ASSERT_TRUE(memory::enterFolder("/sim"));
  platform::listClose(listing);

  EXPECT_EQ(anchorLatitude("Gauges\\TUG\\a.dat"), 2.0f);  // no listing open: the first in byte order
}

}  // namespace
}  // namespace kavel
