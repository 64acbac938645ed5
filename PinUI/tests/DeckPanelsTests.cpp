#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/DeckPanels.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/DeckTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::DeckFixture;
using ui::EventType;

struct HandlePanelFixture : DeckFixture {
  HandlePanelFixture() {
    handle.handle()->update({DeckHandleView::StatusLeading{}, "Work", 3, DockEdge::right},
                            DeckHandleView::Style::active());
    handle.setFrame(frame, false);
    handle.panel()->orderFront();
    handle.onDragAlongEdge = [this](double bottom, bool final) { drags.emplace_back(bottom, final); };
    handle.onHoverChange = [this](bool inside) { hovers.push_back(inside); };
    test.runUntilIdle();
  }
  bool send(EventType type, Point at) { return testing::sendMouse(test, type, at); }

  const Rect frame{1336, 400, 104, 30};
  DeckHandlePanel handle{test.ui(), l10n, icons};
  std::vector<std::pair<double, bool>> drags;
  std::vector<bool> hovers;
};

TEST(DeckFloatingPanel, HandlesAndGripTakeTheMouseWhileGlowAndHintLetItThrough) {
  DeckFixture fixture;
  DeckHandlePanel handle(fixture.test.ui(), fixture.l10n, fixture.icons);
  DeckGripPanel grip(fixture.test.ui());
  DockEdgeGlowPanel glow(fixture.test.ui());
  struct Case {
    const char* name;
    std::shared_ptr<ui::Window> panel;
    int level;
    bool ignoresMouse;
    ui::SharingType sharing;
  };
  const Case cases[] = {
      {"handle", handle.panel(), ui::WindowLevel::floating, false, ui::SharingType::readOnly},
      {"grip", grip.panel(), ui::WindowLevel::floating, false, ui::SharingType::readOnly},
      {"strip", glow.strip(), ui::WindowLevel::aboveFloating, true, ui::SharingType::none},
      {"hint", glow.hint(), ui::WindowLevel::aboveFloating, true, ui::SharingType::none},
  };
  for (const auto& c : cases) {
    const auto& panel = *c.panel;
    EXPECT_EQ(panel.level(), c.level) << c.name;
    EXPECT_EQ(panel.ignoresMouseEvents(), c.ignoresMouse) << c.name;
    EXPECT_EQ(panel.hasShadow(), !c.ignoresMouse) << c.name;
    EXPECT_EQ(panel.sharingType(), c.sharing) << c.name;
    EXPECT_TRUE(panel.style().nonActivating) << c.name;
    EXPECT_FALSE(panel.canBecomeKey()) << c.name;
    EXPECT_FALSE(panel.isReleasedWhenClosed()) << c.name;
    EXPECT_FALSE(panel.isOpaque()) << c.name;
    EXPECT_FALSE(panel.isVisible()) << c.name;
  }
}

TEST(DeckHandlePanel, AVerticalDragStartsPast3PointsAndReportsEveryMoveAfter) {
  HandlePanelFixture fixture;
  const Point press{1400, 415};
  fixture.send(EventType::leftMouseDown, press);
  fixture.send(EventType::leftMouseDragged, {1430, 418});  // 3 pt up and sideways: still a click
  EXPECT_TRUE(fixture.drags.empty());
  EXPECT_FALSE(fixture.handle.isDraggingAlongEdge);
  fixture.send(EventType::leftMouseDragged, {1400, 418.5});
  fixture.send(EventType::leftMouseDragged, {1400, 416});  // back within 3 pt: still reported
  const std::vector<std::pair<double, bool>> moving{{403.5, false}, {401, false}};
  EXPECT_EQ(fixture.drags, moving);
  EXPECT_TRUE(fixture.handle.isDraggingAlongEdge);

  // The presenter has moved the panel elsewhere; the release reports where it is.
  fixture.handle.setFrame({1336, 450, 104, 30}, false);
  fixture.send(EventType::leftMouseUp, {1400, 300});
  ASSERT_EQ(fixture.drags.size(), 3u);
  EXPECT_EQ(fixture.drags.back(), (std::pair<double, bool>{450, true}));
  EXPECT_FALSE(fixture.handle.isDraggingAlongEdge);
}

TEST(DeckHandlePanel, APressWithoutDragAndAClickOnKeepHereReportNoDrag) {
  HandlePanelFixture fixture;
  int pinHere = 0;
  fixture.handle.handle()->onPinHere = [&] { ++pinHere; };
  fixture.send(EventType::leftMouseDown, {1350, 415});
  fixture.send(EventType::leftMouseDragged, {1350, 412});
  fixture.send(EventType::leftMouseUp, {1350, 412});
  EXPECT_TRUE(fixture.drags.empty());

  const auto& button = *fixture.handle.handle()->keepHereButton();
  EXPECT_EQ(button.toolTip(), L10n::Deck(fixture.l10n).handlePinHereHelp());
  const auto centre = button.convertToScreen({11, 11});
  ASSERT_TRUE(centre);
  fixture.send(EventType::leftMouseDown, *centre);
  fixture.send(EventType::leftMouseDragged, {centre->x, centre->y + 10});
  fixture.send(EventType::leftMouseUp, *centre);
  EXPECT_EQ(pinHere, 1);
  EXPECT_TRUE(fixture.drags.empty());
  EXPECT_FALSE(fixture.handle.isDraggingAlongEdge);
}

TEST(DeckHandlePanel, HoverIsReportedOnEnteringAndLeaving) {
  HandlePanelFixture fixture;
  fixture.test.moveMouse({1380, 415});
  fixture.test.moveMouse({1000, 415});
  EXPECT_EQ(fixture.hovers, (std::vector<bool>{true, false}));
}

TEST(DeckHandlePanel, ARightClickShowsTheProvidedMenuAndIsMenuOpenOnlyWhileItRuns) {
  HandlePanelFixture fixture;
  const Point inside{1380, 415};
  fixture.send(EventType::rightMouseDown, inside);  // no provider
  fixture.handle.menuProvider = [] { return std::shared_ptr<ui::Menu>(); };
  fixture.send(EventType::rightMouseDown, inside);  // a provider without a menu
  EXPECT_FALSE(fixture.handle.isMenuOpen);
  EXPECT_TRUE(fixture.test.backend().entriesOf<ui::testing::MenuShown>().empty());

  auto menu = std::make_shared<ui::Menu>();
  menu->addItem(ui::MenuItem::make("Dissolve"));
  fixture.handle.menuProvider = [menu] { return menu; };
  std::optional<bool> openDuringMenu;
  fixture.test.drivers().onNextMenu([&](ui::MenuSession&, ui::testing::SessionClock&) { openDuringMenu = fixture.handle.isMenuOpen; });
  fixture.send(EventType::rightMouseDown, inside);
  EXPECT_EQ(openDuringMenu, std::optional<bool>(true));
  EXPECT_FALSE(fixture.handle.isMenuOpen);
  EXPECT_EQ(fixture.test.backend().entriesOf<ui::testing::MenuShown>().size(), 1u);
}

TEST(DeckHandlePanel, SetFrameDoesNothingForTheSameFrameAndJumpsUnlessShownWithMotion) {
  struct Case {
    const char* name;
    bool shown;
    bool reduceMotion;
    bool animated;
    bool movesAtOnce;
  };
  const Case cases[] = {
      {"shown, animated", true, false, true, false},
      {"not animated", true, false, false, true},
      {"hidden", false, false, true, true},
      {"Reduce Motion", true, true, true, true},
  };
  const Rect from{1336, 400, 104, 30};
  const Rect to{1336, 500, 104, 30};
  for (const auto& c : cases) {
    DeckFixture fixture;
    DeckHandlePanel handle(fixture.test.ui(), fixture.l10n, fixture.icons);
    handle.setFrame(from, false);
    if (c.shown) handle.panel()->orderFront();
    fixture.test.appearance().setReduceMotion(c.reduceMotion);
    handle.setFrame(to, c.animated);
    EXPECT_EQ(handle.panel()->frame() == to, c.movesAtOnce) << c.name;
    fixture.test.advance(100ms);
    if (!c.movesAtOnce) {
      EXPECT_GT(handle.panel()->frame().minY(), 400) << c.name;
      EXPECT_LT(handle.panel()->frame().minY(), 500) << c.name;
    }
    fixture.test.advance(100ms);
    EXPECT_EQ(handle.panel()->frame(), to) << c.name;
  }

  DeckFixture fixture;
  DeckHandlePanel handle(fixture.test.ui(), fixture.l10n, fixture.icons);
  handle.setFrame(from, false);
  handle.panel()->orderFront();
  const auto before = fixture.test.backend().entries().size();
  handle.setFrame(from, true);
  EXPECT_FALSE(handle.panel()->isAnimating());
  EXPECT_EQ(fixture.test.backend().entries().size(), before);
}

TEST(DeckGripPanel, APressDragsTheGroupWithTheClosedHandUntilRelease) {
  DeckFixture fixture;
  DeckGripPanel grip(fixture.test.ui());
  grip.panel()->setFrame({500, 600, 120, 28});
  grip.panel()->orderFront();
  std::vector<std::pair<DragVector, bool>> drags;
  grip.onDrag = [&](DragVector moved, bool final) { drags.emplace_back(moved, final); };
  auto& cursor = fixture.test.ui().cursor();
  cursor.push(ui::CursorKind::openHand);  // the presenter's hover cursor
  fixture.test.runUntilIdle();
  const auto send = [&](EventType type, Point at) { testing::sendMouse(fixture.test, type, at); };

  send(EventType::leftMouseUp, {550, 610});  // no press before it
  EXPECT_TRUE(drags.empty());
  EXPECT_EQ(cursor.current(), ui::CursorKind::openHand);

  send(EventType::leftMouseDown, {550, 610});
  EXPECT_TRUE(grip.isDragging);
  EXPECT_TRUE(grip.capsule()->isHighlighted());
  EXPECT_EQ(cursor.current(), ui::CursorKind::closedHand);
  send(EventType::leftMouseDragged, {560, 590});
  send(EventType::leftMouseUp, {570, 580});
  const std::vector<std::pair<DragVector, bool>> expected{{{10, -20}, false}, {{20, -30}, true}};
  EXPECT_EQ(drags, expected);
  EXPECT_FALSE(grip.isDragging);
  EXPECT_FALSE(grip.capsule()->isHighlighted());
  EXPECT_EQ(cursor.current(), ui::CursorKind::openHand);
}

TEST(DockEdgeGlowPanel, TheStripLinesTheEdgeAndTheHintSitsBesideTheDraggedPinInsideTheScreen) {
  const Rect screen{0, 0, 1440, 875};
  // "Dock" is 26.4 pt wide: the hint is 71 x 28.
  struct Case {
    const char* name;
    DockEdge edge;
    Rect near;
    Rect strip;
    Rect hint;
  };
  const Case cases[] = {
      {"right edge: left of the pin's part on screen", DockEdge::right, {1300, 400, 200, 100}, {1434, 48, 6, 779},
       {1221, 472, 71, 28}},
      {"left edge: right of the pin's part on screen", DockEdge::left, {-50, 400, 200, 100}, {0, 48, 6, 779},
       {158, 472, 71, 28}},
      {"left edge, the pin off the screen: gap inside the left side", DockEdge::left, {2000, 400, 100, 100},
       {0, 48, 6, 779}, {8, 472, 71, 28}},
      {"right edge, the pin off the screen: gap inside the right side", DockEdge::right, {2000, 400, 100, 100},
       {1434, 48, 6, 779}, {1361, 472, 71, 28}},
      {"left edge, the pin at the far side: kept on screen", DockEdge::left, {1400, 400, 100, 100}, {0, 48, 6, 779},
       {1369, 472, 71, 28}},
      {"near the top: clamped below it", DockEdge::right, {1300, 850, 200, 100}, {1434, 48, 6, 779},
       {1221, 847, 71, 28}},
      {"near the bottom: clamped above it", DockEdge::right, {1300, -50, 200, 60}, {1434, 48, 6, 779},
       {1221, 0, 71, 28}},
  };
  for (const auto& c : cases) {
    DeckFixture fixture;
    DockEdgeGlowPanel glow(fixture.test.ui());
    glow.show(c.edge, screen, c.near, "Dock");
    EXPECT_EQ(glow.strip()->frame(), c.strip) << c.name;
    EXPECT_EQ(glow.hint()->frame(), c.hint) << c.name;
    EXPECT_EQ(glow.hintLabel()->text(), "Dock") << c.name;
    EXPECT_TRUE(glow.strip()->isVisible()) << c.name;
    EXPECT_TRUE(glow.hint()->isVisible()) << c.name;
  }
}

TEST(DockEdgeGlowPanel, ClicksGoThroughTheStripAndTheHint) {
  DeckFixture fixture;
  auto below = fixture.test.showWindow({1200, 0, 240, 875});
  int presses = 0;
  struct Recorder final : ui::View {
    explicit Recorder(int& count) : count(count) {}
    bool mouseDown(const ui::Event&) override { return ++count, true; }
    int& count;
  };
  below->setContentView(std::make_shared<Recorder>(presses));
  DockEdgeGlowPanel glow(fixture.test.ui());
  glow.show(DockEdge::right, {0, 0, 1440, 875}, {1300, 400, 200, 100}, "Dock");
  fixture.test.runUntilIdle();
  fixture.test.click({1437, 400});                 // on the strip
  fixture.test.click(Point{1221 + 35, 472 + 14});  // on the hint
  EXPECT_EQ(presses, 2);
}

}  // namespace
}  // namespace zelvora
