#include <gtest/gtest.h>

#include <limits>

#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Platform/UI/tests/LayoutFrames.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::ExpectedFrame;
using zelvora::ui::testing::LaidOutBody;
using zelvora::ui::testing::UiTestEnvironment;
using zelvora::ui::testing::framesMatch;
using zelvora::ui::testing::nearlyEqual;

// The fixed-advance measurer: a 13 pt character is 7.15 pt wide and a line 15.6 pt high.

TEST(DeclarativeLayout, AVerticalStackGivesItsSpacerWhatTextAndAFixedHeightRowLeave) {
  auto row = HStack({Text("Left").withId("left"), Spacer().withId("gap"), Text("Right").withId("right")})
                 .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .minHeight = 30, .maxHeight = 30})
                 .withId("row");
  const LaidOutBody body(VStack({Text("Title").withId("title"), Spacer().withId("spacer"), std::move(row)})
                             .withAlignment(Alignment::leading())
                             .withId("stack"),
                         {300, 200});
  EXPECT_TRUE(framesMatch(body.root(), {
                                           {"stack", {0, 0, 300, 200}},
                                           {"title", {0, 0, 35.75, 15.6}},
                                           {"spacer", {0, 23.6, 0, 138.4}},
                                           {"row", {0, 170, 300, 30}},
                                           {"left", {0, 177.2, 28.6, 15.6}},
                                           {"gap", {36.6, 185, 219.65, 0}},
                                           {"right", {264.25, 177.2, 35.75, 15.6}},
                                       }));
}

TEST(DeclarativeLayout, FlexibleFramesShareWhatAFixedSizeLabelLeavesAndKeepTheirMinimum) {
  const auto body = [] {
    return HStack({Rectangle().withFlexibleFrame(FlexibleFrame{.minWidth = 20, .maxWidth = kUnbounded}).withId("a"),
                   Text("Keep on top").withFixedSize().withId("label"),
                   Rectangle().withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded}).withId("b")});
  };
  struct Case {
    double width;
    std::vector<ExpectedFrame> frames;
  };
  const std::vector<Case> cases{
      {300, {{"a", {0, 0, 102.675, 40}}, {"label", {110.675, 12.2, 78.65, 15.6}}, {"b", {197.325, 0, 102.675, 40}}}},
      // Too narrow for both: the label keeps its width, the first frame its minimum.
      {120, {{"a", {0, 0, 20, 40}}, {"label", {28, 12.2, 78.65, 15.6}}, {"b", {114.65, 0, 5.35, 40}}}},
  };
  for (const auto& [width, frames] : cases) {
    const LaidOutBody laid(body(), {width, 40});
    EXPECT_TRUE(framesMatch(laid.root(), frames)) << "in " << width;
    EXPECT_EQ(laid["label"].lineCount, 1) << "a fixed-size label never wraps";
  }
}

TEST(DeclarativeLayout, AGridSizesItsLabelColumnByTheWidestLabelAndGivesControlsTheRest) {
  const LaidOutBody body(Grid({Text("Name").withId("name"), TextField("Name", "", {}).withId("field"),
                               Text("Refresh").withId("refresh"),
                               Picker("Refresh", {"1 s", "5 s"}, "5 s", {}).withId("picker"),
                               Text("Keep on top").withId("keep"), Toggle("", true, {}).withId("toggle")})
                             .withAlignment(Alignment::trailing())
                             .withId("grid"),
                         {300, std::nullopt});
  EXPECT_TRUE(framesMatch(body.root(), {
                                           {"grid", {0, 0, 300, 78}},
                                           {"name", {50.05, 3.2, 28.6, 15.6}},
                                           {"field", {86.65, 0, 213.35, 22}},
                                           {"refresh", {28.6, 33.2, 50.05, 15.6}},
                                           {"picker", {86.65, 30, 53.45, 22}},
                                           {"keep", {0, 61.2, 78.65, 15.6}},
                                           {"toggle", {86.65, 60, 32, 18}},
                                       }));
  EXPECT_TRUE(nearlyEqual(body["toggle"].controlFrame, {86.65, 60, 32, 18}));
  EXPECT_TRUE(nearlyEqual(body["refresh"].slot, {0, 30, 78.65, 22})) << "a cell's slot is its whole cell";
}

TEST(DeclarativeLayout, ViewThatFitsChoosesItsSecondChildWhenTheFirstIsTooWide) {
  UiTestEnvironment test;
  std::vector<std::string> appeared;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({ViewThatFits({HStack({Text("Refresh every five seconds"), Button("Now", [] {})})
                                         .withId("wide")
                                         .withOnAppear([&] { appeared.push_back("wide"); }),
                                     Text("Every 5 s").withId("narrow").withOnAppear([&] { appeared.push_back("narrow"); })})
                           .withId("fits")})
            .withAlignment(Alignment::leading());
      },
      150);
  EXPECT_TRUE(framesMatch(host->layout(), {{"fits", {0, 0, 64.35, 15.6}}, {"narrow", {0, 0, 64.35, 15.6}}}));
  EXPECT_EQ(host->layout().find("wide"), nullptr);
  EXPECT_EQ(appeared, std::vector<std::string>{"narrow"}) << "an alternative not chosen never appears";
  host->setWidth(400);
  test.runUntilIdle();
  EXPECT_TRUE(framesMatch(host->layout(), {{"wide", {0, 0, 215.35, 15.6}}}));
}

TEST(DeclarativeLayout, AListStacksSectionHeadersAndRowsOfAtLeastTheRowHeight) {
  const LaidOutBody body(List({Section("Pinned", {Text("Mail").withId("mail"), Text("Chart").withId("chart")}).withId("pinned"),
                               Section("", {Text("Notes").withId("notes")}).withId("other")})
                             .withId("list"),
                         {200, 300});
  EXPECT_TRUE(framesMatch(body.root(), {
                                           {"list", {0, 0, 200, 300}},
                                           {"pinned", {0, 0, 200, 69.2}},
                                           {"mail", {8, 25.4, 28.6, 15.6}},
                                           {"chart", {8, 49.4, 35.75, 15.6}},
                                           {"other", {0, 69.2, 200, 24}},
                                           {"notes", {8, 73.4, 35.75, 15.6}},
                                       }));
  // 11 pt header: 6.05 pt a character, 13.2 pt a line.
  EXPECT_TRUE(nearlyEqual(body["pinned"].labelFrame, {8, 4, 36.3, 13.2}));
  EXPECT_TRUE(nearlyEqual(body["mail"].slot, {0, 21.2, 200, 24})) << "a row's slot spans the list";
  EXPECT_TRUE(body["other"].labelFrame.isEmpty()) << "no title, no header";
  EXPECT_EQ(body["list"].contentSize, (Size{200, 93.2}));
}

TEST(DeclarativeLayout, AScrollViewScrolledToAnIdBringsItToTheTopAsFarAsTheContentReaches) {
  UiTestEnvironment test;
  auto host = test.ui().makeDeclarativeHost(
      [](const DeclarativeEnvironment&) {
        std::vector<ViewNode> rows;
        for (int index = 0; index < 20; ++index) {
          rows.push_back(Text("Row " + std::to_string(index)).withId("row-" + std::to_string(index)));
        }
        return ScrollView(std::move(rows)).withAlignment(Alignment::leading()).withId("scroller");
      },
      200);
  host->setSize({200, 100});
  test.runUntilIdle();
  // Rows are 15.6 high, 8 apart: 464 of content in 100 of viewport.
  struct Case {
    std::string target;
    double offset;
    ExpectedFrame row;
  };
  for (const auto& [target, offset, row] : {Case{"row-5", 118, {"row-5", {0, 0, 35.75, 15.6}}},
                                            Case{"row-19", 364, {"row-19", {0, 84.4, 42.9, 15.6}}},
                                            Case{"row-0", 0, {"row-0", {0, 0, 35.75, 15.6}}}}) {
    ASSERT_TRUE(host->scrollTo(target));
    const auto& scroller = *host->layout().find("scroller");
    EXPECT_NEAR(scroller.contentOffset.y, offset, 1e-9) << target;
    EXPECT_NEAR(scroller.contentSize.height, 464, 1e-9);
    EXPECT_TRUE(framesMatch(host->layout(), {{"scroller", {0, 0, 200, 100}}, row})) << target;
  }
}

TEST(DeclarativeLayout, TextWrapsAtItsWidthAndIsCutWithAnEllipsisAtItsLineLimit) {
  struct Case {
    const char* what;
    std::optional<int> lineLimit;
    double width;
    Size size;
    int lines;
    std::string shown;
  };
  const std::string text = "Refresh every five seconds";
  for (const auto& [what, lineLimit, width, size, lines, shown] : {
           Case{"fits", std::nullopt, 300, {185.9, 15.6}, 1, text},
           Case{"wraps", std::nullopt, 100, {92.95, 31.2}, 2, text},
           Case{"one line", 1, 100, {92.95, 15.6}, 1, "Refresh ever\u2026"},
           Case{"two lines", 2, 60, {57.2, 31.2}, 2, "Refresh every f\u2026"},
           Case{"narrower than a character", 1, 5, {5, 15.6}, 1, "\u2026"},
       }) {
    auto node = Text(text).withId("text");
    if (lineLimit) node = std::move(node).withLineLimit(*lineLimit);
    const LaidOutBody body(VStack({std::move(node)}).withAlignment(Alignment::leading()), {width, std::nullopt});
    EXPECT_TRUE(nearlyEqual(body["text"].frame, {{0, 0}, size})) << what << ": " << zelvora::ui::testing::describe(body["text"].frame);
    EXPECT_EQ(body["text"].lineCount, lines) << what;
    EXPECT_EQ(body["text"].displayText, shown) << what;
  }
}

TEST(DeclarativeLayout, PaddingLiesInsideTheFrameAndAnOverlayCoversTheFrame) {
  const LaidOutBody body(Text("Pin")
                             .withPadding(EdgeInsets{2, 4, 6, 8})
                             .withFrame(Size{100, 40})
                             .withOverlay(Circle().withFrame(Size{8, 8}).withId("dot"), Alignment::topTrailing())
                             .withId("pin"),
                         {300, 300});
  EXPECT_TRUE(framesMatch(body.root(), {{"pin", {0, 0, 100, 40}}, {"dot", {92, 0, 8, 8}}}));
  // The padded text (12 + 21.45 wide, 8 + 15.6 high) is centred in the frame.
  EXPECT_TRUE(nearlyEqual(body["pin"].contentFrame, {37.275, 10.2, 21.45, 15.6}));
  EXPECT_TRUE(nearlyEqual(body["pin"].labelFrame, body["pin"].contentFrame));
}

namespace {

// Both layouts place the same nodes at the same places and show the same texts.
void expectSameLayout(const LaidOutNode& again, const LaidOutNode& fresh) {
  EXPECT_EQ(again.identity, fresh.identity);
  EXPECT_TRUE(nearlyEqual(again.frame, fresh.frame)) << again.identity;
  EXPECT_TRUE(nearlyEqual(again.slot, fresh.slot)) << again.identity;
  EXPECT_TRUE(nearlyEqual(again.labelFrame, fresh.labelFrame)) << again.identity;
  EXPECT_EQ(again.displayText, fresh.displayText) << again.identity;
  EXPECT_EQ(again.node->title, fresh.node->title) << again.identity;
  ASSERT_EQ(again.children.size(), fresh.children.size()) << again.identity;
  for (std::size_t index = 0; index < again.children.size(); ++index) expectSameLayout(again.children[index], fresh.children[index]);
  ASSERT_EQ(again.overlays.size(), fresh.overlays.size()) << again.identity;
  for (std::size_t index = 0; index < again.overlays.size(); ++index) expectSameLayout(again.overlays[index], fresh.overlays[index]);
}

}  // namespace

TEST(DeclarativeLayout, ABodyLaidOutAgainAfterAChangeIsLaidOutAsIfFromNothing) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> change;
  };
  const std::vector<Case> cases{
      {"a row renamed long enough to wrap", [](auto& rows) { rows[2] = "A title long enough to wrap onto a second line"; }},
      {"a row inserted at the top", [](auto& rows) { rows.insert(rows.begin(), "New"); }},
      {"a row removed", [](auto& rows) { rows.erase(rows.begin() + 1); }},
      {"nothing", [](auto&) {}},
  };
  for (const auto& [what, change] : cases) {
    UiTestEnvironment test;
    Observed<std::vector<std::string>> rows(test.ui().observation(), {"Mail", "Chart", "Notes", "Music"});
    const auto body = [&](const DeclarativeEnvironment&) {
      std::vector<ViewNode> made;
      for (const auto& title : rows.get()) {
        made.push_back(HStack({Text(title), Spacer(), Toggle("", true, {})}).withOverlay(Circle().withFrame(Size{4, 4})).withId(title));
      }
      return ScrollView({VStack(std::move(made)), ViewThatFits({Text("Refresh every five seconds"), Text("5 s")}),
                         List({Section("Pins", {Text("Mail").withId("mail")})})});
    };
    auto host = test.ui().makeDeclarativeHost(body, 150);
    host->setSize({150, 60});
    test.runUntilIdle();
    ASSERT_TRUE(host->scrollTo("Music"));
    rows.modify(change);
    test.runUntilIdle();
    auto fresh = test.ui().makeDeclarativeHost(body, 150);
    fresh->setSize({150, 60});
    test.runUntilIdle();
    ASSERT_TRUE(fresh->scrollTo("Music"));
    ASSERT_GT(fresh->layout().contentOffset.y, 0);
    SCOPED_TRACE(what);
    expectSameLayout(host->layout(), fresh->layout());
  }
}

TEST(DeclarativeLayout, DividersLieAcrossTheirStack) {
  const LaidOutBody across(VStack({Text("A"), Divider().withId("line")}), {100, std::nullopt});
  EXPECT_TRUE(framesMatch(across.root(), {{"line", {0, 23.6, 100, 1}}}));
  const LaidOutBody down(HStack({Text("A").withId("a"), Divider().withId("line"), Text("B").withId("b")}), {100, 30});
  EXPECT_TRUE(framesMatch(down.root(), {{"a", {0, 7.2, 7.15, 15.6}}, {"line", {15.15, 0, 1, 30}}, {"b", {24.15, 7.2, 7.15, 15.6}}}));
}

TEST(DeclarativeLayout, ARootOfferedNoUsableLengthTakesItsIdealOneOrNone) {
  const double nothing = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double offered;
    double width;
  };
  // A shape's ideal side is 10 pt.
  for (const auto& [offered, width] : {Case{nothing, 10}, Case{kUnbounded, 10}, Case{-5, 0}, Case{30, 30}}) {
    const LaidOutBody body(Rectangle().withId("shape"), {offered, offered});
    EXPECT_EQ(body["shape"].frame, Rect(0, 0, width, width)) << offered;
  }
}
