// The route words: each kind of number with its unit and one precision, as docs/routes.md tables them.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sim/route/route_words.h"

namespace kavelsim {
namespace {

TEST(RouteWords, DocsHoldTheTableTheWordsMake) {
  std::ifstream in(std::string(KAVELSIM_SOURCE_DIR) + "/docs/routes.md", std::ios::binary);
  ASSERT_TRUE(in) << "docs/routes.md";
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(routeWordsTable()), std::string::npos) << "docs/routes.md should hold:\n" << routeWordsTable();
}

TEST(RouteWords, SayEachKindWithItsUnit) {
  const struct {
    std::string said;
    const char* expected;
  } cases[] = {
      {placeWords(55.9726, 63.4146), "55.972600° N 63.414600° E"},
      {placeWords(-0.0000001, -12.5), "0.000000° N 12.500000° W"},  // no side for a zero
      {placeWords(kavel::tug::Position{55.9726f, 63.4146f}), "55.972600° N 63.414600° E"},  // the float as written
      {headingWords(359.96), "360.0°"},
      {metreWords(-0.04), "0.0 m"},
      {unitWords(412.36163), "412.4 units"},
      {distanceWords(kavel::tug::Position{0.0f, 0.0f}, kavel::tug::Position{0.001f, 0.0f}), "100.0 units (111.1 m)"},
      {std::string(compassWord(44.0)), "north-east"},
      {std::string(compassWord(359.0)), "north"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.said, c.expected);
}

}  // namespace
}  // namespace kavelsim
