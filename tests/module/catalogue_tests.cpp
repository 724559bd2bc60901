/*
 * Checks the module's constant tables for repeats and against each other, with no host involved.
 * Sets drop repeats, so a set smaller than the list it came from gives a doubled entry away.
 * namesOf builds such sets from the variable tables, and the created names then serve as the
 * reference for the state file rows.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "module/catalogue.h"

namespace kavel {
namespace {

std::set<std::string> namesOf(const NamedVariableInfo* first, const NamedVariableInfo* last) {
  std::set<std::string> names;
  for (const NamedVariableInfo* info = first; info != last; ++info) names.insert(info->name);
  return names;
}

TEST(Catalogue, CreatedAndLookedUpNamesAreDistinctSets) {
  const auto created = namesOf(std::begin(kCreatedVariables), std::end(kCreatedVariables));
  const auto lookedUp = namesOf(std::begin(kLookedUpVariables), std::end(kLookedUpVariables));
  EXPECT_EQ(created.size(), std::size(kCreatedVariables)) << "a created name is listed twice";
  EXPECT_EQ(lookedUp.size(), std::size(kLookedUpVariables)) << "a looked-up name is listed twice";
  EXPECT_EQ(created.size(), 68u);
  EXPECT_EQ(lookedUp.size(), 35u);
  for (const std::string& name : created) EXPECT_EQ(lookedUp.count(name), 0u) << name;
  for (const NamedVariableInfo& info : kCreatedVariables) EXPECT_EQ(info.creator, Creator::Module) << info.name;
  for (const NamedVariableInfo& info : kLookedUpVariables) EXPECT_EQ(info.creator, Creator::PanelGauges) << info.name;
}

TEST(Catalogue, StateFileRowsNameExactlyTheCreatedVariables) {
  // A multiset keeps repeats, so a variable named by two rows raises the count above 68. The 52
  // rows of one variable and the five digit rows, 16 variables between them, give 68.
  std::multiset<std::string> fromRows;
  int digitRows = 0;
  for (const StateRow& row : kStateRows) {
    // Checked first, since the count bounds the index into variables below.
    ASSERT_GE(row.variableCount, 1u);
    ASSERT_LE(row.variableCount, 4u);
    if (row.variableCount > 1) ++digitRows;
    for (int i = 0; i < row.variableCount; ++i) fromRows.insert(row.variables[i]);
  }
  EXPECT_EQ(std::size(kStateRows), 57u);
  EXPECT_EQ(digitRows, 5);
  const auto created = namesOf(std::begin(kCreatedVariables), std::end(kCreatedVariables));
  EXPECT_EQ(fromRows.size(), 68u);
  EXPECT_EQ(std::set<std::string>(fromRows.begin(), fromRows.end()), created);
}

// The load reads every row once, whatever the rows' own attributes move about (the order itself is
// the state file tests' business).
TEST(Catalogue, LoadOrderReadsEveryRowOnce) {
  // 57 different indices with 56 as the highest: a row left out makes the set too small, an index
  // past the table lifts the maximum.
  std::set<int> seen(std::begin(kStateRowLoadOrder), std::end(kStateRowLoadOrder));
  EXPECT_EQ(seen.size(), std::size(kStateRows));
  EXPECT_EQ(*seen.rbegin(), static_cast<int>(std::size(kStateRows)) - 1);
}

TEST(Catalogue, TokenIdsAreListedOnce) {
  std::set<std::uint32_t> ids;
  for (const TokenInfo& info : kTokens) {
    EXPECT_TRUE(ids.insert(info.id).second) << info.id;
    EXPECT_NE(info.readBy, kNobody) << info.id;
  }
}

}  // namespace
}  // namespace kavel
