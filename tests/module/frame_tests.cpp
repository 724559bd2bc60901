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
  EXPECT_EQ(ImportTable.entries[0].id, 0xFu);
  EXPECT_EQ(ImportTable.entries[1].id, 0u);
  EXPECT_EQ(ImportTable.entries[1].table, nullptr);
}

TEST(Linkage, EightGaugesInTableOrderWithTheirHeaders) {
  struct Expected {
    const char* name;
    std::uint32_t size;
    bool callback;
    bool mouse;
    std::uint32_t rootBitmap;
    std::uint32_t rootFlags;
    int icons;
  };
  const Expected expected[] = {
      {"AI9", 5, false, false, 8448, 0, 1},         {"Sound", 5, false, false, 8448, 0, 1},
      {"Aircond", 5, false, false, 8448, 0, 1},     {"Pan", 5, true, false, 8448, 0, 0},
      {"Crew", 5, true, false, 8448, 0, 0},         {"Stewardess", 5, true, false, 8448, 0, 0},
      {"Tug", 160, true, true, 8449, 0, 2},         {"Squawk", 5, true, false, 8448, 1, 0},
  };
  const auto gauges = gaugeTable();
  ASSERT_EQ(gauges.size(), std::size(expected));
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    const GaugeHeader& header = *gauges[i];
    const Expected& want = expected[i];
    SCOPED_TRACE(want.name);
    EXPECT_STREQ(header.name, want.name);
    EXPECT_EQ(header.headerVersion, 800u);
    EXPECT_EQ(header.sizeMillimetres, want.size);
    EXPECT_EQ(header.reserved, 0u);
    EXPECT_EQ(header.callback != nullptr, want.callback);
    EXPECT_EQ(header.mouseAreas != nullptr, want.mouse);
    const ElementHeader& root = *header.elementList[0];
    EXPECT_EQ(root.kind, 0u);
    EXPECT_EQ(root.resourceId, want.rootBitmap);
    EXPECT_EQ(root.x, 0);
    EXPECT_EQ(root.y, 0);
    EXPECT_EQ(root.drawFlags, want.rootFlags);
    EXPECT_EQ(root.gauge, &header);
    int icons = 0;
    for (ElementHeader* const* child = root.children; child != nullptr && *child != nullptr; ++child) {
      const auto& icon = *reinterpret_cast<const IconElement*>(*child);
      EXPECT_EQ(icon.header.kind, 4u);
      EXPECT_EQ(icon.header.gauge, &header);
      EXPECT_EQ(icon.mode, 3u);
      EXPECT_EQ(icon.valueSource, nullptr);
      EXPECT_NE(icon.update, nullptr);
      ++icons;
    }
    EXPECT_EQ(icons, want.icons);
  }
}

TEST(Linkage, TugLeverIconsAndOffImageIcons) {
  const auto& tugRoot = *gauge("Tug").elementList[0];
  const auto& direction = *reinterpret_cast<const IconElement*>(tugRoot.children[0]);
  const auto& steering = *reinterpret_cast<const IconElement*>(tugRoot.children[1]);
  EXPECT_EQ(direction.header.resourceId, 8450u);
  EXPECT_EQ(direction.header.x, 15);
  EXPECT_EQ(direction.header.y, 15);
  EXPECT_EQ(direction.header.drawFlags, 2u);
  EXPECT_EQ(direction.imageCount, 3u);
  EXPECT_EQ(steering.header.resourceId, 8453u);
  EXPECT_EQ(steering.header.x, 80);
  EXPECT_EQ(steering.header.y, 40);
  EXPECT_EQ(steering.header.drawFlags, 2u);
  EXPECT_EQ(steering.imageCount, 3u);
  for (const char* name : {"AI9", "Sound", "Aircond"}) {
    const auto& icon = *reinterpret_cast<const IconElement*>(gauge(name).elementList[0]->children[0]);
    EXPECT_EQ(icon.header.resourceId, 8448u) << name;
    EXPECT_EQ(icon.header.x, 38) << name;
    EXPECT_EQ(icon.header.y, 46) << name;
    EXPECT_EQ(icon.header.drawFlags, 3u) << name;
    EXPECT_EQ(icon.imageCount, 1u) << name;
    EXPECT_EQ(icon.update(nullptr), 0.0) << name;
  }
}

TEST(Linkage, TugMouseAreas) {
  struct Area {
    std::uint32_t kind;
    std::int32_t left, top, right, bottom, cursor;
    std::uint32_t flags;
    bool handler;
  };
  const Area expected[] = {
      {1, 0, 0, 0, 0, -1, 0, false},
      {2, 15, 0, 45, 32, 5, 0x20000000, true},
      {2, 15, 32, 45, 54, 5, 0x20000000, true},
      {2, 15, 54, 45, 85, 5, 0x20000000, true},
      {2, 55, 30, 95, 75, 5, 0x20000000, true},
      {2, 95, 30, 120, 75, 5, 0x20000000, true},
      {2, 120, 30, 155, 75, 5, 0x20000000, true},
      {3, 0, 0, 0, 0, -1, 0, false},
      {0, 0, 0, 0, 0, -1, 0, false},
  };
  const MouseArea* areas = gauge("Tug").mouseAreas;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(areas[i].kind, expected[i].kind);
    EXPECT_EQ(areas[i].left, expected[i].left);
    EXPECT_EQ(areas[i].top, expected[i].top);
    EXPECT_EQ(areas[i].right, expected[i].right);
    EXPECT_EQ(areas[i].bottom, expected[i].bottom);
    EXPECT_EQ(areas[i].cursor, expected[i].cursor);
    EXPECT_EQ(areas[i].clickFlags, expected[i].flags);
    EXPECT_EQ(areas[i].helpId, 0u);
    EXPECT_EQ(areas[i].eventId, 0u);
    EXPECT_EQ(areas[i].data, 0u);
    EXPECT_EQ(areas[i].handler != nullptr, expected[i].handler);
    if (areas[i].handler != nullptr) {
      const MousePosition where{1, 2};
      EXPECT_EQ(areas[i].handler(&where, KAVEL_MOUSE_LEFT_SINGLE), 1);
    }
  }
}

TEST(Linkage, ElementListRoutinesForwardTheRootAndPassValuesThrough) {
  test::FakeHost host;
  for (const GaugeHeader* header : gaugeTable()) {
    SCOPED_TRACE(header->name);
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
    EXPECT_EQ(stages[1].id, 0xDEADBEEFu);
    EXPECT_EQ(stages[4].id, 7u);
  }
}

TEST(Linkage, GaugeCallbacksRunTheirLogicForAnyServiceId) {
  test::FakeHost host;
  host.createPanelVariables();
  host.create(var::kSPU2Sel, 2.0);  // the stewardess answers calls, and clears them, at this position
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
