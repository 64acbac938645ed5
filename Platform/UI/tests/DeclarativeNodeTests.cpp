#include <gtest/gtest.h>

#include <chrono>

#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Platform/UI/tests/LayoutFrames.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::LaidOutBody;
using zelvora::ui::testing::UiTestEnvironment;
using zelvora::ui::testing::framesMatch;
using zelvora::ui::testing::nearlyEqual;

namespace {

std::vector<std::string> identitiesOf(const std::vector<const LaidOutNode*>& nodes) {
  std::vector<std::string> ids;
  for (const auto* node : nodes) ids.push_back(node->node->id);
  return ids;
}

}  // namespace

TEST(DeclarativeNodes, APressIsToldDownAndUpAndADisabledNodeTakesNone) {
  UiTestEnvironment test;
  Observed<bool> disabled(test.ui().observation(), false);
  std::vector<bool> presses;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return Text("Hold").withId("hold").withOnPress([&](bool pressed) { presses.push_back(pressed); }).withDisabled(disabled.get());
      },
      200);
  EXPECT_TRUE(host->press("hold", true));
  EXPECT_TRUE(host->isPressed("hold"));
  EXPECT_TRUE(host->press("hold", true)) << "already down: told once";
  disabled.set(true);
  test.runUntilIdle();
  EXPECT_TRUE(host->press("hold", false)) << "a press that went down comes up, even on a node disabled since";
  EXPECT_FALSE(host->press("hold", true));
  EXPECT_EQ(presses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(host->isPressed("hold"));
}

TEST(DeclarativeNodes, AssistiveToolsActionRunsTheNodesOwnActionElseAClick) {
  UiTestEnvironment test;
  std::vector<std::string> log;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({Text("Row").withId("row").withOnTap([&] { log.push_back("tap row"); })
                           .withAccessibilityAction([&] { log.push_back("select row"); })
                           .withAccessibilitySelected(true),
                       Button("Save", [&] { log.push_back("save"); }).withId("save"),
                       Text("Off").withId("off").withAccessibilityAction([&] { log.push_back("off"); }).withDisabled(true),
                       Text("Plain").withId("plain")});
      },
      200);
  const auto identity = [&](const char* id) { return host->layout().find(id)->identity; };
  EXPECT_TRUE(host->performAccessibilityAction(identity("row")));
  EXPECT_TRUE(host->performAccessibilityAction(identity("save")));
  EXPECT_FALSE(host->performAccessibilityAction(identity("off")));
  EXPECT_FALSE(host->performAccessibilityAction(identity("plain")));
  EXPECT_EQ(log, (std::vector<std::string>{"select row", "save"}));
}

TEST(DeclarativeNodes, AContentShapeLeavesItsCornersOutForTheNodeAndWhatItHolds) {
  struct Case {
    ShapeKind shape;
    Point point;
    bool reaches;
  };
  // A 40 x 20 node at (0, 0) holding a text that fills it.
  const Case cases[] = {
      {ShapeKind::circle, {20, 10}, true},          {ShapeKind::circle, {1, 1}, false},
      {ShapeKind::circle, {29.5, 10}, true},        {ShapeKind::circle, {30.5, 10}, false},
      {ShapeKind::capsule, {2, 10}, true},          {ShapeKind::capsule, {1, 1}, false},
      {ShapeKind::roundedRectangle, {1, 1}, false}, {ShapeKind::roundedRectangle, {4, 1}, true},
      {ShapeKind::rectangle, {0.5, 0.5}, true},
  };
  for (const auto& [shape, point, reaches] : cases) {
    SCOPED_TRACE(::testing::Message() << int(shape) << " at " << point.x << ", " << point.y);
    auto held = ZStack({Text("Go").withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .maxHeight = kUnbounded}).withId("label")})
                    .withFrame(Size{40, 20})
                    .withContentShape(shape)
                    .withId("shaped");
    held.shapeCornerRadius = 4;
    const LaidOutBody body(ZStack({std::move(held)}).withFrame(Size{40, 20}).withId("root"), {40, 20});
    const auto* hit = body.root().hitTest(point);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->node->id != "root", reaches) << hit->node->id;
  }
}

TEST(DeclarativeNodes, HitTestingFindsOverlaysFirstAndWidensNodesByTheirHitSlop) {
  UiTestEnvironment test;
  auto host = test.ui().makeDeclarativeHost(
      [](const DeclarativeEnvironment&) {
        return VStack({Button("Close", [] {}).withHitSlop(EdgeInsets::all(6)).withId("close"),
                       Rectangle()
                           .withFrame(Size{100, 40})
                           .withOverlay(Circle().withFrame(Size{10, 10}).withId("badge"), Alignment::topTrailing())
                           .withId("card")},
                      20)
            .withAlignment(Alignment::leading())
            .withId("root");
      },
      200);
  // "Close" is 35.75 x 15.6 at the origin; the card starts 20 below it.
  struct Case {
    Point point;
    std::string hit;
  };
  for (const auto& [point, hit] : {Case{{10, 5}, "close"}, Case{{40, 19}, "close"}, Case{{42, 5}, "root"},
                                   Case{{95, 37}, "badge"}, Case{{50, 60}, "card"}, Case{{150, 60}, ""}}) {
    const auto* found = host->nodeAt(point);
    EXPECT_EQ(found ? found->node->id : "", hit) << point.x << ", " << point.y;
  }
}

TEST(DeclarativeNodes, ControlSizeSizesControlsBelowTheNodeThatSetsIt) {
  struct Case {
    std::optional<ControlSize> size;
    Size button;
    Size toggle;
  };
  // "Apply": 5 characters at 13, 11 or 9 pt, in a bezel 8, 7 or 6 pt wide each side (12 when large).
  for (const auto& [size, button, toggle] : {Case{std::nullopt, {51.75, 22}, {32, 18}},
                                             Case{ControlSize::small, {44.25, 19}, {26, 15}},
                                             Case{ControlSize::mini, {36.75, 15}, {20, 12}},
                                             Case{ControlSize::large, {59.75, 28}, {38, 22}}}) {
    auto stack = VStack({Button("Apply", [] {}, ButtonStyle::bordered).withId("button"), Toggle("", false, {}).withId("toggle")});
    if (size) stack = std::move(stack).withControlSize(*size);
    const LaidOutBody body(std::move(stack), {300, std::nullopt});
    EXPECT_EQ(body["button"].frame.size, button);
    EXPECT_EQ(body["toggle"].frame.size, toggle);
    EXPECT_EQ(body["button"].controlSize, size.value_or(ControlSize::regular));
  }
}

TEST(DeclarativeNodes, ADropTargetTakesTheKindsItAcceptsAndIsTargetedOnlyDuringTheDrag) {
  UiTestEnvironment test;
  std::vector<std::string> log;
  DeclarativeHost* hostSeen = nullptr;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({Text("Text only")
                           .withId("text")
                           .withOnDropText([&](const std::string& text) {
                             log.push_back("text " + text);
                             return true;
                           })
                           .withOnDropTargeted([&](bool targeted) {
                             log.push_back(targeted ? "entered" : "exited");
                             if (targeted) log.push_back(hostSeen->isTargeted("text") ? "targeted" : "not targeted");
                           }),
                       Text("Files")
                           .withId("files")
                           .withOnDropText([&](const std::string&) { return false; })
                           .withOnDropFileURLs([&](const std::vector<std::string>& urls) {
                             log.push_back("urls " + std::to_string(urls.size()));
                             return true;
                           })});
      },
      200);
  hostSeen = host.get();
  const PasteboardItem file{PasteboardType::fileURL, {'f', 'i', 'l', 'e', ':', '/', '/', '/', 'a'}};
  struct Case {
    std::string target;
    std::vector<PasteboardItem> items;
    bool taken;
    std::vector<std::string> log;
  };
  for (const auto& [target, items, taken, expected] : {
           Case{"text", {PasteboardItem::text("hello")}, true, {"entered", "targeted", "text hello", "exited"}},
           Case{"text", {file}, false, {}},
           Case{"files", {PasteboardItem::text("x"), file, file}, true, {"urls 2"}},
           Case{"files", {PasteboardItem::text("x")}, false, {}},
           Case{"nowhere", {PasteboardItem::text("x")}, false, {}},
       }) {
    log.clear();
    EXPECT_EQ(host->drop(target, items), taken) << target;
    EXPECT_EQ(log, expected) << target;
    EXPECT_FALSE(host->isTargeted(target));
  }
}

TEST(DeclarativeNodes, APullDownMenuPopsUpUnderItsNodeAndRunsTheChosenItem) {
  UiTestEnvironment test;
  auto window = test.showWindow({100, 100, 300, 200});
  auto content = std::make_shared<View>(Rect{0, 0, 300, 200});
  content->setFlipped(true);
  window->setContentView(content);
  int copies = 0;
  auto menu = std::make_shared<Menu>();
  menu->addItem(MenuItem::make("Copy", [&] { ++copies; }));
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({PullDownMenu("Actions", menu).withId("actions")}).withAlignment(Alignment::leading());
      },
      300);
  EXPECT_FALSE(host->tap("actions")) << "nowhere to pop it up yet";
  host->setMenuPresenter(test.ui().menus(), content);
  test.drivers().chooseInNextMenu({"Copy"});
  EXPECT_TRUE(host->tap("actions"));
  EXPECT_EQ(copies, 1);
  // "Actions" in its bezel and arrows: 82.05 x 22 at the body's top left; the menu opens under it.
  EXPECT_TRUE(nearlyEqual(host->layout().find("actions")->frame, {0, 0, 82.05, 22}));
  std::optional<Point> shownAt;
  for (const auto& entry : test.backend().entries()) {
    if (const auto* shown = std::get_if<zelvora::ui::testing::MenuShown>(&entry)) shownAt = shown->location;
  }
  EXPECT_EQ(shownAt, (Point{100, 278}));
}

TEST(DeclarativeNodes, FocusStopsAtControlsInOrderButNeverAtTheHotkeyRecorder) {
  UiTestEnvironment test;
  int clicks = 0;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({TextField("Name", "", {}).withId("name"), HotkeyRecorder("\u2303\u2325K", false, [&] { ++clicks; }).withId("recorder"),
                       Toggle("Keep on top", true, {}).withId("keep"), Button("Later", [] {}).withDisabled(true).withId("later"),
                       Picker("Refresh", {"1 s"}, "1 s", {}).withId("refresh")});
      },
      300);
  EXPECT_EQ(identitiesOf(host->focusOrder()), (std::vector<std::string>{"name", "keep", "refresh"}));
  EXPECT_TRUE(host->tap("recorder"));
  EXPECT_EQ(clicks, 1);
}

TEST(DeclarativeNodes, TheHotkeyRecorderAndKeyCapsKeepTheirSizeWhateverTheyAreOffered) {
  const LaidOutBody body(HStack({HotkeyRecorder("\u2303\u2325K", true, {}).withId("recorder"),
                                 KeyCaps({"\u2303", "", "\u2325", "K"}).withId("caps")}),
                         {10, 10});
  EXPECT_TRUE(framesMatch(body.root(), {{"recorder", {0, 0, 132, 24}}, {"caps", {140, 4.2, 21.45, 15.6}}}));
  EXPECT_TRUE(nearlyEqual(body["recorder"].labelFrame, {55.275, 4.2, 21.45, 15.6})) << "centred in the field";
  EXPECT_EQ(body["caps"].displayText, "\u2303\u2325K") << "never cut";
  EXPECT_EQ(body["caps"].node->accessibilityLabel, "\u2303 \u2325 K");
}

TEST(DeclarativeNodes, ABannerPlacesItsSymbolTextsAndActionAlongTheTopAndWrapsItsDetail) {
  const LaidOutBody body(Banner(BannerStyle{}, "Source lost", "The window was closed.", Button("Retry", [] {}, ButtonStyle::bordered))
                             .withId("banner"),
                         {300, std::nullopt});
  const auto& banner = body["banner"];
  EXPECT_TRUE(nearlyEqual(banner.frame, {0, 0, 300, 61.6}));
  ASSERT_EQ(banner.children.size(), 4u);
  const auto& texts = banner.children[1];
  EXPECT_TRUE(nearlyEqual(banner.children[0].frame, {12, 10, 20, 16})) << "the symbol, 1 pt lower";
  EXPECT_TRUE(nearlyEqual(texts.children[0].frame, {44, 10, 78.65, 15.6})) << "the title";
  EXPECT_TRUE(nearlyEqual(texts.children[1].frame, {44, 27.6, 82.5, 24})) << "the detail, on two lines";
  EXPECT_EQ(texts.children[1].lineCount, 2);
  EXPECT_TRUE(nearlyEqual(banner.children[3].frame, {236.25, 10, 51.75, 41.6})) << "the action at the trailing end, as high as the row";
  EXPECT_EQ(banner.node->cornerRadius, 10);
  EXPECT_EQ(banner.node->borderWidth, 0.5);
}

TEST(DeclarativeNodes, AStatusLineWrapsItsTextBesideItsDotAndNeverCutsIt) {
  const LaidOutBody body(StatusLine(StatusLeading::ofDot(UiColor::system(SystemColor::systemGreen)), "Live since 10:00").withId("status"),
                         {60, std::nullopt});
  const auto& status = body["status"];
  ASSERT_EQ(status.children.size(), 2u);
  EXPECT_TRUE(nearlyEqual(status.frame, {0, 0, 58, 24}));
  EXPECT_TRUE(nearlyEqual(status.children[0].frame, {0, 8, 8, 8}));
  EXPECT_EQ(status.children[0].node->shapeKind, ShapeKind::circle);
  EXPECT_TRUE(nearlyEqual(status.children[1].frame, {14, 0, 44, 24}));
  EXPECT_EQ(status.children[1].displayText, "Live since 10:00");
}

TEST(DeclarativeAnimations, ChangedValuesMoveOnTheProjectClockUnderWithAnimation) {
  UiTestEnvironment test;
  Observed<bool> faded(test.ui().observation(), false);
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        const bool out = faded.get();
        return Text("Pin")
            .withId("pin")
            .withOpacity(out ? 0 : 1)
            .withOffset({out ? 10.0 : 0.0, 0})
            .withScale(out ? 0.5 : 1)
            .withBackground(UiColor::fixed(out ? Color::white() : Color::black()));
      },
      200);
  const auto start = test.env().now();
  host->withAnimation(DeclarativeAnimation{CubicBezier::linear(), 0.2}, [&] { faded.set(true); });
  test.runUntilIdle();
  struct Sample {
    runtime::Duration at;
    double opacity;
    double offset;
    double scale;
    double grey;
  };
  for (const auto& [at, opacity, offset, scale, grey] :
       {Sample{0ms, 1, 0, 1, 0}, Sample{100ms, 0.5, 5, 0.75, 0.5}, Sample{200ms, 0, 10, 0.5, 1}, Sample{300ms, 0, 10, 0.5, 1}}) {
    const auto shown = host->presentation("pin", start + at);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->opacity, opacity, 1e-9) << at.count();
    EXPECT_NEAR(shown->offset.x, offset, 1e-9) << at.count();
    EXPECT_NEAR(shown->scale, scale, 1e-9) << at.count();
    EXPECT_NEAR(shown->background->red, grey, 1e-9) << at.count();
  }
  EXPECT_TRUE(host->isAnimating(start + 100ms));
  EXPECT_FALSE(host->isAnimating(start + 200ms));

  // Turned back halfway through a second animation: from where it is drawn, not from its end.
  test.advance(300ms);
  host->withAnimation(DeclarativeAnimation{CubicBezier::linear(), 0.2}, [&] { faded.set(false); });
  test.runUntilIdle();
  test.advance(100ms);
  host->withAnimation(DeclarativeAnimation{CubicBezier::linear(), 0.2}, [&] { faded.set(true); });
  test.runUntilIdle();
  EXPECT_NEAR(host->presentation("pin", test.env().now())->opacity, 0.5, 1e-9);
  EXPECT_NEAR(host->presentation("pin", test.env().now() + 100ms)->opacity, 0.25, 1e-9);

  // Without an animation a change shows at once.
  faded.set(false);
  test.runUntilIdle();
  EXPECT_EQ(host->presentation("pin", test.env().now())->opacity, 1);
}

TEST(DeclarativeAnimations, ANodesOwnRecordAnimatesWhenItsValueChangesAndMayRepeat) {
  UiTestEnvironment test;
  Observed<bool> live(test.ui().observation(), false);
  const DeclarativeAnimation pulse{CubicBezier::linear(), 1, true, true};
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        const bool on = live.get();
        return Circle().withId("halo").withOpacity(on ? 0 : 1).withAnimation(pulse, on ? "on" : "off");
      },
      200);
  live.set(true);
  test.runUntilIdle();
  const auto start = test.env().now();
  EXPECT_EQ(host->takeStartedAnimations().size(), 1u);
  struct Sample {
    runtime::Duration at;
    double opacity;
  };
  for (const auto& [at, opacity] : {Sample{250ms, 0.75}, Sample{1250ms, 0.25}, Sample{2250ms, 0.75}}) {
    EXPECT_NEAR(host->presentation("halo", start + at)->opacity, opacity, 1e-9) << at.count();
  }
  EXPECT_TRUE(host->isAnimating(start + 10s)) << "it repeats forever";
  EXPECT_FALSE(host->presentation("nothing", start));
}

TEST(DeclarativeNodes, TheBodyReadsTheSizeItIsOfferedAndRendersAgainWhenItChanges) {
  UiTestEnvironment test;
  std::vector<std::string> offered;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment& environment) {
        offered.push_back(std::to_string(int(environment.offeredWidth)) + " x " +
                          (environment.offeredHeight ? std::to_string(int(*environment.offeredHeight)) : "ideal"));
        return Text("sized");
      },
      300);
  host->setSize({400, 250});
  test.runUntilIdle();
  EXPECT_EQ(offered, (std::vector<std::string>{"300 x ideal", "400 x 250"}));
}

TEST(DeclarativeNodes, AHeldPressFollowsThePointerAndADragSourceDropsItsItemsOnATarget) {
  UiTestEnvironment test;
  std::vector<std::string> log;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({Rectangle()
                           .withFrame({10, 10})
                           .withOnPressDrag([&](Point moved) { log.push_back("moved " + std::to_string(int(moved.x))); })
                           .withId("grip"),
                       Text("Source").withId("source").withDragItems([] { return std::vector{PasteboardItem::text("item")}; }),
                       Text("Target").withId("target").withOnDropText([&](const std::string& text) {
                         log.push_back("dropped " + text);
                         return true;
                       })});
      },
      200);
  EXPECT_TRUE(host->press("grip", true)) << "a node that follows a press takes it";
  EXPECT_TRUE(host->dragPress("grip", {12, 0}));
  EXPECT_TRUE(host->drag("source", "target"));
  EXPECT_FALSE(host->drag("target", "source")) << "no drag source there";
  EXPECT_EQ(log, (std::vector<std::string>{"moved 12", "dropped item"}));
}

TEST(DeclarativeNodes, ATextFieldHearsItsDraftAndFocusAndAsksForFocusOnceWhenItAppears) {
  UiTestEnvironment test;
  std::vector<std::string> log;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({TextField("Name", "Inbox", [](const std::string&) {})
                           .withOnDraftChange([&](const std::string& text) { log.push_back("draft " + text); })
                           .withOnFocusChange([&](bool focused) { log.push_back(focused ? "focused" : "blurred"); })
                           .withFocusOnAppear()
                           .withId("name")});
      },
      200);
  const std::string identity = host->layout().find("name")->identity;
  EXPECT_EQ(host->takeFocusRequest(), identity);
  EXPECT_EQ(host->takeFocusRequest(), std::nullopt) << "asked once";
  EXPECT_TRUE(host->type("name", "Mail"));
  EXPECT_TRUE(host->focus("name", false));
  EXPECT_EQ(log, (std::vector<std::string>{"draft Mail", "blurred"}));
  EXPECT_EQ(host->frameInWindow(identity), std::nullopt) << "shown in no window";
}

TEST(DeclarativeNodes, ScrollingIntoViewMovesOnlyAsFarAsItTakesAndKeepsThatOffset) {
  UiTestEnvironment test;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        std::vector<ViewNode> rows;
        for (int index = 0; index < 10; ++index) rows.push_back(Rectangle().withFrame({100, 40}).withId("row" + std::to_string(index)));
        return ScrollView({VStack(std::move(rows), 0).withId("rows")}).withFrame({100, 100}).withId("scroll");
      },
      100);
  const auto offset = [&] { return host->layout().find("scroll")->contentOffset.y; };
  struct Step {
    const char* row;
    double offset;
  };
  const Step steps[] = {
      {"row1", 0},    // already whole in view
      {"row4", 100},  // below: its bottom comes to the view's bottom
      {"row3", 100},  // in view now: nothing moves
      {"row2", 80},   // partly above: its top comes to the view's top
      {"row9", 300},  // the last row, as far as the content reaches
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(host->scrollIntoView(step.row)) << step.row;
    EXPECT_EQ(offset(), step.offset) << step.row;
    EXPECT_EQ(host->scrolledTo("scroll"), step.row);
  }
  host->setNeedsRender();
  test.runUntilIdle();
  EXPECT_EQ(offset(), 300) << "kept across renders";
  ASSERT_TRUE(host->scrollTo("row0"));
  EXPECT_EQ(offset(), 0);

  // With an animation the rows are drawn where they were, then slide to their place.
  ASSERT_TRUE(host->scrollIntoView("row5", DeclarativeAnimation{CubicBezier::easeInEaseOut(), 0.2}));
  EXPECT_EQ(offset(), 140);
  EXPECT_EQ(host->presentation("rows", test.env().now())->offset.y, 140);
  test.advance(200ms);
  EXPECT_EQ(host->presentation("rows", test.env().now())->offset.y, 0);
}
