// A listing's pattern against an entry's name: "*" any run, "?" one character, the rest without case.
// A pattern with one "*" is matched by its two ends; the table holds the cases where that shortcut
// could go wrong (ends that would overlap, a name no longer than the ends) beside the general walk.
#include <string_view>

#include <gtest/gtest.h>

#include "platform/windows_like/name_pattern.h"

namespace kavel::portable {
namespace {

struct PatternCase {
  std::string_view pattern;
  std::string_view name;
  bool matches;
};

constexpr PatternCase kCases[] = {
    {"*.dat", "a.dat", true},          {"*.dat", "A.DAT", true},        {"*.dat", ".dat", true},
    {"*.dat", "dat", false},           {"*.dat", "a.data", false},      {"*.dat", "a.dat.dat", true},
    {"*.DAT", "x.dAt", true},          {"a*a", "a", false},             {"a*a", "aa", true},
    {"a*a", "aba", true},              {"?*.dat", ".dat", false},       {"?*.dat", "x.dat", true},
    {"*", "", true},                   {"*", "anything", true},         {"x*", "x", true},
    {"*?", "", false},                 {"**.dat", "x.dat", true},       {"a*b*c", "axbyc", true},
    {"a*b*c", "acb", false},           {"?.dat", "ab.dat", false},      {"r?.dat", "R1.DAT", true},
    {"stand*", "Stand_12.dat", true},  {"*_12.dat", "stand_13.dat", false},
};

TEST(NamePattern, MatchesAsFindFirstFileOnLongNames) {
  for (const PatternCase& c : kCases)
    EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

}  // namespace
}  // namespace kavel::portable
