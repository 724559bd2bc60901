/*
 * Follows the module's Linkage table the way a host does and runs the callbacks found there.
 * gaugeTable collects the gauges up to the null entry, and iconsOf goes on from a gauge's root
 * element to its icons. Tests that run icon updates, clicks or gauge logic first set up a FakeHost
 * with the panel variables. Those that count recorded effects clear the record before each round,
 * so that a count covers one gauge or one service id.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/catalogue.h"
#include "module/linkage.h"
#include "tests/support/fake_host.h"

namespace kavel {
namespace {

std::vector<const GaugeHeader*> gaugeTable() {
  std::vector<const GaugeHeader*> gauges;
  for (GaugeHeader* const* entry = Linkage.gauges; *entry != nullptr; ++entry) gauges.push_back(*entry);
  return gauges;
}

// Throws where the name is missing, so a renamed gauge fails the test by name.
const GaugeHeader& gauge(const std::string& name) {
  for (const GaugeHeader* header : gaugeTable())
    if (name == header->name) return *header;
  throw std::runtime_error("no gauge " + name);
}

TEST(Linkage, DescriptorAndImportTable) {
  EXPECT_EQ(Linkage.moduleId, 0x13u);
  EXPECT_EQ(Linkage.zero1, 0u);
  EXPECT_EQ(Linkage.zero2, 0u);
  EXPECT_EQ(Linkage.linkVersion, 0x900u);
  EXPECT_NE(Linkage.moduleStart, nullptr);
  EXPECT_NE(Linkage.moduleEnd, nullptr);
  // One real entry, then the end mark: an id of 0 with a null table.
  EXPECT_EQ(ImportTable.entries[0].id, 0xFu);
  EXPECT_EQ(ImportTable.entries[1].id, 0u);
  EXPECT_EQ(ImportTable.entries[1].table, nullptr);
}

// The numbers of the table (names, sizes, bitmaps, positions, flags, mouse boxes) are listed once,
// in kavelsim's golden listing of the real module (tests/sim/expected/kavelsys_gauges.txt). Here: the
// links a host follows, and what the callbacks it finds do.

std::vector<const IconElement*> iconsOf(const GaugeHeader& header) {
  std::vector<const IconElement*> icons;
  const ElementHeader& root = *header.elementList[0];
  // children may be null, which gives an empty result; otherwise the list ends with a null entry.
  // The cast relies on an IconElement beginning with its ElementHeader.
  for (ElementHeader* const* child = root.children; child != nullptr && *child != nullptr; ++child)
    icons.push_back(reinterpret_cast<const IconElement*>(*child));
  return icons;
}

TEST(Linkage, EveryElementBelongsToItsGaugeAndEveryIconHasAnUpdate) {
  for (const GaugeHeader* header : gaugeTable()) {
    SCOPED_TRACE(header->name);
    const ElementHeader& root = *header->elementList[0];
    EXPECT_EQ(root.kind, static_cast<std::uint32_t>(KAVEL_ELEMENT_STATIC_IMAGE));
    EXPECT_EQ(root.gauge, header);
    EXPECT_EQ(header->reserved, 0u);
    for (const IconElement* icon : iconsOf(*header)) {
      // iconsOf casts every child without looking at its kind, so the kind has to be confirmed
      // here.
      EXPECT_EQ(icon->header.kind, static_cast<std::uint32_t>(KAVEL_ELEMENT_ICON));
      EXPECT_EQ(icon->header.gauge, header);
      EXPECT_EQ(icon->header.children, nullptr);
      EXPECT_EQ(icon->valueSource, nullptr) << "the update callback supplies the value";
      EXPECT_NE(icon->update, nullptr);
    }
  }
}

// The host clamps what an update returns to the icon's images; the module never relies on that.
TEST(Linkage, IconUpdatesChooseAnImageTheIconHas) {
  test::FakeHost host;
  host.createPanelVariables();
  for (const GaugeHeader* header : gaugeTable()) {
    for (const IconElement* icon : iconsOf(*header)) {
      SCOPED_TRACE(header->name);
      // The result is a double but picks an image by index: it has to be whole, and for an icon of
      // three images it may be 0, 1 or 2.
      const double image = icon->update(nullptr);
      EXPECT_EQ(image, std::floor(image));
      EXPECT_GE(image, 0.0);
      EXPECT_LT(image, static_cast<double>(icon->imageCount));
    }
  }
}

// One parent box brackets the child boxes; only the children have handlers, and each takes a left
// click and answers it as handled.
TEST(Linkage, MouseAreasBracketTheirChildrenAndEveryChildAnswersAClick) {
  test::FakeHost host;
  host.createPanelVariables();
  for (const GaugeHeader* header : gaugeTable()) {
    if (header->mouseAreas == nullptr) continue;
    SCOPED_TRACE(header->name);
    const MouseArea* area = header->mouseAreas;
    ASSERT_EQ(area->kind, static_cast<std::uint32_t>(KAVEL_MOUSE_PARENT));
    EXPECT_EQ(area->handler, nullptr);
    int children = 0;
    // The list runs parent, children, parent end, list end. The loop stops at the first entry that
    // is no child, and the checks after it expect the two end marks in that order.
    for (++area; area->kind == KAVEL_MOUSE_CHILD; ++area, ++children) {
      EXPECT_LT(area->left, area->right);
      EXPECT_LT(area->top, area->bottom);
      EXPECT_EQ(area->clickFlags, static_cast<std::uint32_t>(KAVEL_MOUSE_LEFT_SINGLE));
      ASSERT_NE(area->handler, nullptr);
      const MousePosition where{area->left, area->top};
      EXPECT_EQ(area->handler(&where, KAVEL_MOUSE_LEFT_SINGLE), 1);
    }
    EXPECT_GT(children, 0);
    EXPECT_EQ(area->kind, static_cast<std::uint32_t>(KAVEL_MOUSE_PARENT_END));
    EXPECT_EQ(area->handler, nullptr);
    ++area;
    EXPECT_EQ(area->kind, static_cast<std::uint32_t>(KAVEL_MOUSE_LIST_END));
    EXPECT_EQ(area->handler, nullptr);
  }
}

TEST(Linkage, ElementListRoutinesForwardTheRootAndPassValuesThrough) {
  test::FakeHost host;
  for (const GaugeHeader* header : gaugeTable()) {
    SCOPED_TRACE(header->name);
    // Each gauge must leave exactly seven stages, so those of the gauge before it are removed.
    host.clearEffects();
    header->query();
    header->install(0xDEADBEEFu);
    header->initialize();
    header->update();
    header->generate(7u);
    header->draw();
    header->kill();
    const auto stages = host.effectsOf(test::Effect::Stage);
    ASSERT_EQ(stages.size(), 7u);
    const char* const order[] = {"query", "install", "initialize", "update", "generate", "draw", "kill"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(stages[i].text, order[i]);
    // Index 1 is install and 4 is generate, the two routines called with an argument; each must
    // hand it on unchanged.
    EXPECT_EQ(stages[1].id, 0xDEADBEEFu);
    EXPECT_EQ(stages[4].id, 7u);
  }
}

TEST(Linkage, GaugeCallbacksRunTheirLogicForAnyServiceId) {
  test::FakeHost host;
  host.createPanelVariables();
  host.create(var::kSPU2Sel, 2.0);  // the stewardess answers calls, and clears them, at this position
  // The service ids span zero, small, negative and the largest value, because the gauge logic must
  // not depend on them.
  for (const std::int32_t service : {0, 1, 13, -1, 0x7FFFFFFF}) {
    SCOPED_TRACE(service);
    host.clearEffects();
    gauge("Crew").callback(nullptr, service, 0xFFFFFFFFu);
    EXPECT_EQ(host.writesOf(var::kBiKkp), 1) << "the crew reads and clears its button on every call";
    gauge("Stewardess").callback(nullptr, service, 0xFFFFFFFFu);
    EXPECT_EQ(host.writesOf(var::kStewardessCall), 1) << "the stewardess clears the call on every call";
  }
}

}  // namespace
}  // namespace kavel
