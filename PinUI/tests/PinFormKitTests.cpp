#include <gtest/gtest.h>

#include <unordered_set>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/tests/ResolvedColor.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Platform/UI/tests/LayoutFrames.hpp"

namespace zelvora {
namespace {

using ui::DeclarativeEnvironment;
using ui::ViewNode;
using ui::testing::LaidOutBody;
using ui::testing::UiTestEnvironment;
using zelvora::testing::resolved;
using B = PinFormRowBuilder;
using ID = PinFormResolvedID;

PinFormRow plainRow(std::string title, std::optional<PinFormID> id = std::nullopt) {
  return PinFormRow::withIcon(std::nullopt, {.title = std::move(title), .id = std::move(id)});
}

PinFormRow iconRow(std::string title) { return PinFormRow::withIcon("gear", {.title = std::move(title)}); }

std::string rowId(const ID& id) { return PinSection::rowNodeId(id); }

TEST(PinSection, ResolvesTheIdentitiesOfItsBody) {
  const std::string textKey = pinTypeKey(ui::Text(""));
  const std::string rowKey = plainRow("x").typeKey();
  struct Case {
    const char* name;
    std::vector<PinFormEntry> entries;
    std::vector<ID> expected;
  };
  std::vector<Case> cases;
  cases.push_back({"three rows of one title", B::buildBlock(plainRow("Chrome"), plainRow("Chrome"), plainRow("Chrome")),
                   {ID::keyed("Chrome", 0), ID::keyed("Chrome", 1), ID::keyed("Chrome", 2)}});
  cases.push_back({"the first of them removed", B::buildBlock(plainRow("Chrome"), plainRow("Chrome")),
                   {ID::keyed("Chrome", 0), ID::keyed("Chrome", 1)}});
  cases.push_back({"a text between rows", B::buildBlock(plainRow("Chrome"), ui::Text("Hint"), plainRow("Edge")),
                   {ID::keyed("Chrome", 0), ID::positional(1, textKey), ID::keyed("Edge", 0)}});
  cases.push_back({"a row inserted before the text",
                   B::buildBlock(plainRow("Arc"), plainRow("Chrome"), ui::Text("Hint"), plainRow("Edge")),
                   {ID::keyed("Arc", 0), ID::keyed("Chrome", 0), ID::positional(2, textKey), ID::keyed("Edge", 0)}});
  cases.push_back({"the title changed", B::buildBlock(plainRow("Chromium")), {ID::keyed("Chromium", 0)}});
  cases.push_back({"ids of their own, text and integer apart",
                   B::buildBlock(plainRow("Chrome", PinFormID(std::int64_t{7})), plainRow("Chrome", PinFormID(std::string("7"))),
                                 plainRow("Edge", PinFormID(std::int64_t{7}))),
                   {ID::keyed(std::int64_t{7}, 0), ID::keyed(std::string("7"), 0), ID::keyed(std::int64_t{7}, 1)}});
  cases.push_back({"an entry as it is", B::buildBlock(PinFormEntry(std::nullopt, true, [] { return ui::Text("Custom"); })),
                   {ID::positional(0, textKey)}});
  cases.push_back({"branches and a loop",
                   B::buildBlock(B::buildOptional(std::nullopt), B::buildOptional(B::buildBlock(plainRow("Shown"))),
                                 B::buildEither(B::buildBlock(ui::Text("Either"))),
                                 B::buildArray({B::buildBlock(plainRow("A")), B::buildBlock(plainRow("B"), ui::Text("Note"))})),
                   {ID::keyed("Shown", 0), ID::positional(1, textKey), ID::keyed("A", 0), ID::keyed("B", 0),
                    ID::positional(4, textKey)}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PinSection::resolvedIDs(c.entries), c.expected);
  }
  EXPECT_EQ(rowKey, "PinFormRow<EmptyView>");
  EXPECT_NE(PinFormRow::withIcon(std::nullopt, {.title = "x"}, ui::Toggle("", false, {})).typeKey(),
            PinFormRow::withIcon(std::nullopt, {.title = "x"}, ui::TextField("", "", {})).typeKey());
}

TEST(PinFormResolvedID, DiffersByCaseAndPayloadInEqualityHashAndNodeIds) {
  const std::vector<ID> ids = {ID::keyed("1", 0),         ID::keyed(std::int64_t{1}, 0), ID::keyed("1", 1),
                               ID::positional(1, "Text"), ID::positional(0, "Text"),     ID::positional(1, "Toggle"),
                               ID::keyed(Uuid{}, 0),      ID::keyed("uuid.00000000-0000-0000-0000-000000000000", 0)};
  std::unordered_set<ID> unique(ids.begin(), ids.end());
  std::unordered_set<std::string> texts;
  for (const auto& id : ids) texts.insert(id.text());
  EXPECT_EQ(unique.size(), ids.size());
  EXPECT_EQ(texts.size(), ids.size());
  EXPECT_EQ(std::hash<ID>{}(ID::keyed("Chrome", 2)), std::hash<ID>{}(ID::keyed("Chrome", 2)));
}

TEST(PinSection, ARowKeepsItsViewStateWhenARowIsInsertedAboveIt) {
  UiTestEnvironment test;
  ui::Observed<bool> showsLogin(test.ui().observation(), false);
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment& environment) {
        PinSection section("General", std::nullopt, [&] {
          std::optional<B::Entries> login;
          if (showsLogin.get()) login = B::buildBlock(plainRow("Launch at login"));
          return B::buildBlock(B::buildOptional(std::move(login)), ui::Text("Names"),
                               PinFormRow::withIcon(std::nullopt, {.title = "Name"}, ui::TextField("Name", "Desk", {}).withId("name")));
        });
        return section.body(environment);
      },
      400);
  ASSERT_TRUE(host->type("name", "Desk attic"));
  const std::string before = host->layout().find("name")->identity;
  showsLogin.set(true);
  test.runUntilIdle();
  EXPECT_EQ(host->layout().find("name")->identity, before);
  EXPECT_EQ(host->draft("name"), "Desk attic");
  // The text between has moved to another position and so is another view.
  EXPECT_NE(host->layout().find(rowId(ID::positional(1, "Text"))), nullptr);
  EXPECT_EQ(host->layout().find(rowId(ID::positional(0, "Text"))), nullptr);
}

TEST(PinSection, ARowsOwnIdStaysInsideTheNodeOfItsResolvedIdentity) {
  const PinSection section(std::nullopt, std::nullopt, [] {
    return B::buildBlock(PinFormEntry(PinFormID("custom"), false, [] { return ui::Text("Custom").withId("mine"); }));
  });
  const LaidOutBody body(section.body({}), {400, std::nullopt});
  const auto& row = body[rowId(ID::keyed("custom", 0))];
  ASSERT_EQ(row.children.size(), 1u);
  EXPECT_EQ(row.children[0].node->id, "mine");
}

TEST(PinSection, AnEmptyBodyShowsNothingAndEmptyTextsTakeNoSpace) {
  const PinSection empty("Browsers", "Nothing here", [] { return B::Entries{}; });
  const ViewNode shown = empty.body({});
  EXPECT_TRUE(shown.children.empty());
  EXPECT_EQ(LaidOutBody(ViewNode(shown), {400, std::nullopt}).root().frame.size, (Size{0, 0}));

  struct Case {
    std::optional<std::string> title;
    std::optional<std::string> footer;
    std::size_t parts;
  };
  for (const auto& [title, footer, parts] : {Case{"General", "Applies to new pins.", 3}, Case{"", "", 1},
                                             Case{std::nullopt, std::nullopt, 1}, Case{"General", "", 2}}) {
    const PinSection section(title, footer, [] { return B::buildBlock(plainRow("Chrome")); });
    const ViewNode node = section.body({});
    EXPECT_EQ(node.children.size(), parts) << title.value_or("none") << "/" << footer.value_or("none");
    const LaidOutBody body(ViewNode(node), {400, std::nullopt});
    // Without title and footer the section is exactly as high as its group.
    if (parts == 1) {
      EXPECT_DOUBLE_EQ(body.root().frame.size.height, body[rowId(ID::keyed("Chrome", 0))].frame.size.height);
    }
  }
}

TEST(PinSection, DividersStartAt44WithAnyIconRowAnd12WithoutAndOnlyBetweenRows) {
  struct Case {
    const char* name;
    B::Entries entries;
    double inset;
  };
  std::vector<Case> cases;
  cases.push_back({"no icons", B::buildBlock(plainRow("A"), plainRow("B"), plainRow("C")), 12});
  cases.push_back({"one icon row", B::buildBlock(plainRow("A"), iconRow("B"), plainRow("C")), 44});
  cases.push_back({"a nil icon", B::buildBlock(plainRow("A"), PinFormRow::withIcon(std::nullopt, {.title = "B"}), plainRow("C")), 12});
  cases.push_back({"an avatar",
                   B::buildBlock(PinFormRow::withLeading(PinFormLeading::avatar("W", 0xFF3366CCu), {.title = "A"}), plainRow("B"),
                                 plainRow("C")),
                   44});
  cases.push_back({"an entry with the icon inset",
                   B::buildBlock(plainRow("A"), PinFormEntry(std::nullopt, true, [] { return ui::Text("Custom"); }), plainRow("C")),
                   44});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PinSection section("Section", std::nullopt, [&] { return std::move(c.entries); });
    const LaidOutBody body(section.body({}), {400, std::nullopt});
    const auto& group = body["formGroup.background"].frame;
    for (const std::size_t index : {0u, 1u}) {
      const auto& divider = body[PinSection::dividerNodeId(index)];
      EXPECT_DOUBLE_EQ(divider.contentFrame.minX() - group.minX(), c.inset);
      EXPECT_DOUBLE_EQ(group.maxX() - divider.contentFrame.maxX(), PinSpacing::sm);
      EXPECT_DOUBLE_EQ(divider.frame.size.height, PinMetrics::hairline);
    }
    EXPECT_EQ(body.root().find(PinSection::dividerNodeId(2)), nullptr) << "none after the last row";
  }
  const PinSection single(std::nullopt, std::nullopt, [] { return B::buildBlock(iconRow("Only")); });
  EXPECT_EQ(LaidOutBody(single.body({}), {400, std::nullopt}).root().find(PinSection::dividerNodeId(0)), nullptr);
}

TEST(PinSection, TheGroupLiesOnItsRoundedBackgroundBetweenTitleAndFooter) {
  const PinSection section("General", "Applies to new pins.", [] { return B::buildBlock(plainRow("A"), plainRow("B")); });
  const ViewNode node = section.body({});
  const LaidOutBody body(ViewNode(node), {400, std::nullopt});
  const auto& background = body["formGroup.background"];
  EXPECT_EQ(resolved(background.node->background), resolved(PinColor::bgGroup()));
  EXPECT_EQ(resolved(background.node->border), resolved(PinColor::stroke()));
  EXPECT_DOUBLE_EQ(background.node->cornerRadius, PinRadius::lg);
  EXPECT_DOUBLE_EQ(background.frame.size.width, 400);
  const auto& first = body[rowId(ID::keyed("A", 0))].frame;
  const auto& last = body[rowId(ID::keyed("B", 0))].frame;
  EXPECT_DOUBLE_EQ(background.frame.minY(), first.minY());
  EXPECT_DOUBLE_EQ(background.frame.maxY(), last.maxY());
  const auto& title = body["General"].frame;
  const auto& footer = body["Applies to new pins."].frame;
  EXPECT_DOUBLE_EQ(background.frame.minY() - title.maxY(), PinMetrics::sectionTitleGap);
  EXPECT_DOUBLE_EQ(footer.minY() - background.frame.maxY(), PinMetrics::sectionTitleGap);
  EXPECT_DOUBLE_EQ(body["General"].contentFrame.minX(), PinMetrics::sectionTextInset);
}

TEST(PinFormRow, ADisabledRowDimsItsMarkAndTitleAndLeavesTheControlAsBuilt) {
  const auto toggle = ui::Toggle("", true, [](bool) {}).withId("switch");
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    const auto row = PinFormRow::withIcon("gear", {.title = "Launch at login", .isEnabled = enabled}, toggle);
    const LaidOutBody body(row.body({}), {400, std::nullopt});
    const auto& mark = body["gear"];
    EXPECT_DOUBLE_EQ(mark.node->opacity, enabled ? 1 : PinOpacity::disabledIcon);
    EXPECT_EQ(mark.frame.size, (Size{PinMetrics::formSymbolBox, PinMetrics::formSymbolBox}));
    EXPECT_EQ(resolved(mark.node->foreground), resolved(PinColor::textSecondary()));
    EXPECT_EQ(resolved(body["Launch at login"].node->foreground),
              resolved(enabled ? PinColor::textPrimary() : PinColor::textSecondary()));
    const auto& control = body["switch"];
    EXPECT_FALSE(control.node->disabled);
    EXPECT_EQ(control.node->isOn, true);
    // The mark is centred in its 20 pt column, 12 pt from the leading edge; the title 12 pt after it.
    EXPECT_DOUBLE_EQ(mark.frame.midX(), PinSpacing::sm + PinMetrics::formIconWidth / 2);
    EXPECT_DOUBLE_EQ(body["Launch at login"].frame.minX(), PinSpacing::sm + PinMetrics::formIconWidth + PinSpacing::sm);
  }
}

TEST(PinFormRow, ShowsItsStatusUnderTheTitleAndIsAtLeast38High) {
  const auto row = PinFormRow::withIcon(std::nullopt, {.title = "Google Chrome",
                                                       .status = PinFormStatus{PinStatusTone::lost, "Not installed"},
                                                       .detail = "Profile 1",
                                                       .toolTip = "Chrome's extension"});
  const ViewNode node = row.body({});
  EXPECT_EQ(node.help, "Chrome's extension");
  const LaidOutBody body(ViewNode(node), {400, std::nullopt});
  const auto& title = body["Google Chrome"].frame;
  const auto& status = body["Not installed"].frame;
  const auto& detail = body["Profile 1"].frame;
  EXPECT_GT(status.minY(), title.maxY());
  EXPECT_GT(detail.minY(), status.maxY());
  EXPECT_DOUBLE_EQ(title.minX(), PinSpacing::sm) << "no leading column";

  const LaidOutBody bare(PinFormRow::withIcon(std::nullopt, {.title = "Short"}).body({}), {400, std::nullopt});
  EXPECT_DOUBLE_EQ(bare.root().frame.size.height, PinMetrics::formRowMinHeight);
  EXPECT_EQ(PinFormRow::withIcon(std::nullopt, {.title = "Short"}).body({}).help, "");
}

TEST(PinProfileAvatar, IsTheInitialOnACircleOfTheProfileColour) {
  const ViewNode avatar = PinProfileAvatar{"W", 0x00336699u}.body({});
  EXPECT_EQ(avatar.frame, (Size{20, 20}));
  ASSERT_EQ(avatar.children.size(), 2u);
  EXPECT_EQ(resolved(avatar.children[0].fill), resolved(PinColor::profileAvatar(0x00336699u)));
  EXPECT_EQ(avatar.children[1].title, "W");
  EXPECT_EQ(resolved(avatar.children[1].foreground), resolved(PinColor::onAccent()));
}

TEST(PinSettingsPage, StacksItsSectionsAndLeavesOutEmptyOnes) {
  const PinSection first("General", std::nullopt, [] { return B::buildBlock(plainRow("A")); });
  const PinSection empty("Nothing", "Not shown", [] { return B::Entries{}; });
  const PinSection second("Browsers", std::nullopt, [] { return B::buildBlock(plainRow("B")); });
  const PinSettingsPage page{{first.body({}), empty.body({}), second.body({})}};
  const ViewNode node = page.body({});
  EXPECT_EQ(resolved(node.background), resolved(PinColor::bgWindow()));
  const LaidOutBody body(ViewNode(node), {500, 400});
  EXPECT_EQ(body.root().frame.size, (Size{500, 400}));
  const auto& a = body[rowId(ID::keyed("A", 0))].frame;
  EXPECT_DOUBLE_EQ(a.minX(), PinSpacing::lg);
  EXPECT_DOUBLE_EQ(a.maxX(), 500 - PinSpacing::lg);
  EXPECT_DOUBLE_EQ(body["General"].frame.minY(), PinSpacing::lg);
  EXPECT_DOUBLE_EQ(body["Browsers"].frame.minY() - a.maxY(), PinSpacing::md);
  EXPECT_EQ(body.root().find("Nothing"), nullptr);
}

}  // namespace
}  // namespace zelvora
