#include <gtest/gtest.h>

#include "PinCore/testing/FakeInputPorts.hpp"
#include "PinUI/SelectionController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/FakePickerDataSource.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using testing::FakePickerDataSource;
using ui::testing::Beeped;
using ui::testing::UiTestEnvironment;

const SelectionKeys kKeys{Hotkey::escape, Hotkey::enter, Hotkey::arrowUp, Hotkey::arrowDown, Hotkey::wholeWindow,
                          Hotkey::freezeMode};

PointerEvent moved(double x, double y) { return {PointerEvent::Moved{{x, y}}}; }
PointerEvent down(double x, double y) { return {PointerEvent::Down{{x, y}}}; }
PointerEvent dragged(double x, double y) { return {PointerEvent::Dragged{{x, y}}}; }
PointerEvent up(double x, double y) { return {PointerEvent::Up{{x, y}}}; }
PointerEvent scrolled(int steps) { return {PointerEvent::Scrolled{steps, {10, 10}}}; }

PickHighlight highlightAt(double x) { return {{x, 100, 50, 40}, "App · Button", 0, 1}; }

// A controller over fake ports and a fake data source, on the standard screen (900 high) unless
// told otherwise; the pointer rests at (100, 800) in screen coordinates, (100, 100) in the
// window server's.
struct Picker {
  explicit Picker(std::vector<ui::Screen> screens = ui::testing::oneScreen()) : test(std::move(screens)) {
    test.symbols().add(pinSymbolNames());
    test.pointer().setLocation({100, 800});
    controller->onActiveChange = [this](bool active) { activeChanges.push_back(active); };
  }

  void begin() {
    auto started = controller->begin();
    ASSERT_TRUE(started.has_value());
    test.runUntilIdle();
  }
  PointerDecision offer(const PointerEvent& event) {
    interceptor.interception.offer(event);
    test.runUntilIdle();
    auto decisions = interceptor.interception.decisions();
    EXPECT_FALSE(decisions.empty());
    return decisions.empty() ? PointerDecision::passThrough : decisions.back();
  }
  void press(const Hotkey& hotkey) {
    hotkeys.press(hotkey);
    test.runUntilIdle();
  }
  std::size_t beeps() { return test.backend().entriesOf<Beeped>().size(); }
  std::vector<Point> hoverPoints() const {
    std::vector<Point> points;
    for (const auto& [point] : source->onHover.calls()) points.push_back(point);
    return points;
  }
  // The hint bar's segments now; each mode has a different number of them.
  std::size_t barSegmentCount() const { return controller->hintBar()->contentStack()->subviews().size(); }
  // What the first overlay shows.
  const SelectionOverlayView& overlay() const { return *controller->overlays().at(0).overlay(); }

  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  zelvora::testing::FakePointerInterceptor interceptor{test.env()};
  zelvora::testing::FakeHotkeyRegistry hotkeys{test.env()};
  std::shared_ptr<FakePickerDataSource> source = std::make_shared<FakePickerDataSource>(test.env());
  std::shared_ptr<SelectionController> controller =
      SelectionController::make(test.ui(), l10n, source, interceptor, hotkeys, kKeys);
  std::vector<bool> activeChanges;
};

// --- Start and end ---

TEST(SelectionControllerStart, TakesTheTapThenEscapeThenTheOtherKeysAndShowsOverlaysAndTheBar) {
  Picker picker(ui::testing::twoScreens());
  std::vector<std::string> order;
  picker.interceptor.interception.onBegin.answerWith([&] {
    order.push_back("tap");
    return Result<testing::Done, PointerInterceptionError>();
  });
  picker.hotkeys.onRegister.answerWith([&](const Hotkey& hotkey) {
    order.push_back(std::to_string(hotkey.keyCode));
    return Result<testing::Done, HotkeyError>();
  });
  picker.begin();

  EXPECT_EQ(order, (std::vector<std::string>{"tap", "53", "36", "126", "125", "13", "3"}));
  EXPECT_TRUE(picker.controller->isActive());
  EXPECT_EQ(picker.activeChanges, std::vector<bool>{true});
  ASSERT_EQ(picker.controller->overlays().size(), 2u);
  for (const auto& overlay : picker.controller->overlays()) EXPECT_TRUE(overlay.panel()->isVisible());
  ASSERT_NE(picker.controller->hintBar(), nullptr);
  EXPECT_TRUE(picker.controller->hintBar()->panel()->isVisible());
  EXPECT_EQ(picker.source->modeCalls, std::vector<std::string>{"freeze:0"});
  // The first hover asks where the pointer rests, in window-server coordinates.
  EXPECT_EQ(picker.hoverPoints(), (std::vector<Point>{{100, 100}}));
}

TEST(SelectionControllerStart, AnOccupiedEscapeReleasesTheTapShowsNothingAndReachesTheCaller) {
  Picker picker;
  picker.hotkeys.onRegister.answerWith([](const Hotkey& hotkey) -> Result<testing::Done, HotkeyError> {
    if (hotkey == Hotkey::escape) return unexpected(HotkeyError{HotkeyError::Occupied{hotkey}});
    return {};
  });
  auto started = picker.controller->begin();
  picker.test.runUntilIdle();

  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error(), (PickerStartError{HotkeyError{HotkeyError::Occupied{Hotkey::escape}}}));
  EXPECT_EQ(picker.interceptor.interception.activeCount(), 0u);
  EXPECT_EQ(picker.interceptor.interception.endedCount(), 1u);
  EXPECT_EQ(picker.hotkeys.onRegister.callCount(), 1u);
  EXPECT_FALSE(picker.controller->isActive());
  EXPECT_TRUE(picker.controller->overlays().empty());
  EXPECT_EQ(picker.controller->hintBar(), nullptr);
  EXPECT_TRUE(picker.activeChanges.empty());
  EXPECT_TRUE(picker.source->onHover.calls().empty());
}

TEST(SelectionControllerStart, ARefusedTapFailsBeforeAnyKeyIsRegistered) {
  Picker picker;
  picker.interceptor.interception.onBegin.answer(unexpected(PointerInterceptionError::tapUnavailable));
  auto started = picker.controller->begin();

  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error(), PickerStartError{PointerInterceptionError::tapUnavailable});
  EXPECT_EQ(picker.hotkeys.onRegister.callCount(), 0u);
  EXPECT_FALSE(picker.controller->isActive());
  EXPECT_TRUE(picker.controller->overlays().empty());
}

TEST(SelectionControllerStart, ATakenWStillStartsWithoutItAndReportsNothing) {
  Picker picker;
  picker.hotkeys.onRegister.answerWith([](const Hotkey& hotkey) -> Result<testing::Done, HotkeyError> {
    if (hotkey == Hotkey::wholeWindow) return unexpected(HotkeyError{HotkeyError::Occupied{hotkey}});
    return {};
  });
  picker.begin();

  EXPECT_TRUE(picker.controller->isActive());
  EXPECT_EQ(picker.hotkeys.activeCount(), 5u);
  picker.press(Hotkey::wholeWindow);
  EXPECT_FALSE(picker.controller->picksWholeWindow());
  picker.press(Hotkey::freezeMode);
  EXPECT_TRUE(picker.controller->freezesOnPin());
}

TEST(SelectionControllerStart, BeginTwiceAndEndTwiceActOnce) {
  Picker picker;
  picker.begin();
  picker.begin();
  EXPECT_EQ(picker.interceptor.interception.activeCount(), 1u);
  EXPECT_EQ(picker.hotkeys.activeCount(), 6u);
  EXPECT_EQ(picker.activeChanges, std::vector<bool>{true});

  picker.controller->end();
  picker.controller->end();
  picker.test.runUntilIdle();
  EXPECT_EQ(picker.activeChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(picker.source->modeCalls, (std::vector<std::string>{"freeze:0", "end"}));
  EXPECT_EQ(picker.hotkeys.unregisteredCount(), 6u);
  EXPECT_EQ(picker.interceptor.interception.endedCount(), 1u);
}

TEST(SelectionControllerEnd, CancelsEverythingClosesTheWindowsAndStartsEndPickingWithoutWaiting) {
  Picker picker(ui::testing::twoScreens());
  picker.begin();
  const auto overlays = picker.controller->overlays();
  const auto bar = picker.controller->hintBar()->panel();
  picker.offer(down(10, 10));
  picker.press(Hotkey::freezeMode);

  picker.controller->end();
  // Cancelled before end() returns; endPicking() has not run yet.
  EXPECT_EQ(picker.hotkeys.activeCount(), 0u);
  EXPECT_EQ(picker.interceptor.interception.activeCount(), 0u);
  EXPECT_EQ(picker.source->modeCalls.back(), "freeze:1");
  for (const auto& overlay : overlays) EXPECT_FALSE(overlay.panel()->isVisible());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(picker.controller->overlays().empty());
  EXPECT_EQ(picker.controller->hintBar(), nullptr);
  EXPECT_FALSE(picker.controller->freezesOnPin());
  EXPECT_FALSE(picker.controller->highlight().has_value());

  picker.test.runUntilIdle();
  EXPECT_EQ(picker.source->modeCalls.back(), "end");
  EXPECT_TRUE(picker.test.backend().violations().empty());
  // A released press no longer reaches a session.
  EXPECT_EQ(picker.interceptor.interception.decisions().size(), 1u);
}

TEST(SelectionControllerEnd, EscapeEndsTheSessionAndEveryStartResetsFreezeMode) {
  Picker picker;
  picker.begin();
  picker.press(Hotkey::freezeMode);
  picker.press(Hotkey::escape);
  EXPECT_FALSE(picker.controller->isActive());
  EXPECT_EQ(picker.activeChanges, (std::vector<bool>{true, false}));

  picker.begin();
  EXPECT_FALSE(picker.controller->freezesOnPin());
  EXPECT_EQ(picker.source->modeCalls, (std::vector<std::string>{"freeze:0", "freeze:1", "end", "freeze:0"}));
}

TEST(SelectionControllerEnd, LettingGoOfTheControllerMidSessionLetsGoOfTheTapAndTheKeys) {
  Picker picker;
  picker.begin();
  picker.controller.reset();
  picker.interceptor.interception.offer(down(10, 10));
  picker.hotkeys.press(Hotkey::escape);
  picker.test.runUntilIdle();
  EXPECT_EQ(picker.interceptor.interception.activeCount(), 0u);
  EXPECT_EQ(picker.hotkeys.activeCount(), 0u);
  EXPECT_TRUE(picker.interceptor.interception.decisions().empty());
}

// --- Pointer table ---

TEST(SelectionControllerPointer, PressesOverSystemChromePassThroughAndSoDoTheirReleases) {
  Picker picker;
  picker.interceptor.onIsSystemChrome.answer(true);
  picker.begin();
  EXPECT_EQ(picker.offer(down(700, 5)), PointerDecision::passThrough);
  EXPECT_EQ(picker.offer(dragged(720, 5)), PointerDecision::passThrough);
  EXPECT_EQ(picker.offer(up(720, 5)), PointerDecision::passThrough);
  EXPECT_EQ(picker.source->onConfirmHover.callCount(), 0u);
  EXPECT_EQ(picker.source->onConfirmDrag.callCount(), 0u);
}

TEST(SelectionControllerPointer, AClickWithoutADragConfirmsTheHover) {
  Picker picker;
  picker.begin();
  EXPECT_EQ(picker.offer(down(100, 100)), PointerDecision::consume);
  EXPECT_EQ(picker.offer(dragged(103, 104.9)), PointerDecision::consume);
  EXPECT_EQ(picker.offer(up(103, 104.9)), PointerDecision::consume);
  EXPECT_EQ(picker.source->onConfirmHover.callCount(), 1u);
  EXPECT_EQ(picker.source->onConfirmDrag.callCount(), 0u);
  // Moves while pressed ask nothing; after the release they do again.
  EXPECT_EQ(picker.offer(moved(300, 300)), PointerDecision::passThrough);
  EXPECT_EQ(picker.hoverPoints().back(), (Point{300, 300}));
}

TEST(SelectionControllerPointer, ADragBecomesARectangleAtSixPoints) {
  struct Case {
    const char* name;
    Point start;
    std::vector<Point> drags;
    std::optional<Rect> rect;
  };
  const Case cases[] = {
      {"exactly 6.0 points (3.6, 4.8)", {100, 100}, {{103.6, 104.8}}, Rect{100, 100, 103.6 - 100, 104.8 - 100}},
      {"5.9 points", {100, 100}, {{105.9, 100}}, std::nullopt},
      {"lower right to upper left", {300, 300}, {{200, 250}}, Rect{200, 250, 100, 50}},
      {"back within 6 points stays a drag", {100, 100}, {{120, 100}, {102, 101}}, Rect{100, 100, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picker picker;
    picker.begin();
    picker.offer(down(c.start.x, c.start.y));
    for (const auto& point : c.drags) picker.offer(dragged(point.x, point.y));
    EXPECT_EQ(picker.controller->dragRect(), c.rect);
    EXPECT_EQ(picker.overlay().dragRect, c.rect);
    // The release point is not used.
    EXPECT_EQ(picker.offer(up(999, 999)), PointerDecision::consume);
    if (c.rect) {
      ASSERT_EQ(picker.source->onConfirmDrag.callCount(), 1u);
      EXPECT_EQ(std::get<0>(picker.source->onConfirmDrag.calls()[0]), *c.rect);
      EXPECT_EQ(picker.source->onConfirmHover.callCount(), 0u);
    } else {
      EXPECT_EQ(picker.source->onConfirmDrag.callCount(), 0u);
      EXPECT_EQ(picker.source->onConfirmHover.callCount(), 1u);
    }
    EXPECT_FALSE(picker.controller->dragRect().has_value());
    EXPECT_FALSE(picker.overlay().dragRect.has_value());
  }
}

TEST(SelectionControllerPointer, EventsWithoutAPressPassThrough) {
  Picker picker;
  picker.begin();
  EXPECT_EQ(picker.offer(dragged(50, 50)), PointerDecision::passThrough);
  EXPECT_EQ(picker.offer(up(50, 50)), PointerDecision::passThrough);
  EXPECT_EQ(picker.offer(moved(50, 50)), PointerDecision::passThrough);
}

TEST(SelectionControllerPointer, ScrollStepsAlsoWhileDraggingButNoHighlightIsDrawnUntilTheDragEnds) {
  Picker picker;
  picker.source->onStep.answerWith([](int by) { return std::optional<PickHighlight>(highlightAt(10 * by)); });
  picker.begin();
  EXPECT_EQ(picker.offer(scrolled(1)), PointerDecision::consume);
  EXPECT_EQ(picker.overlay().highlight, highlightAt(10));

  picker.offer(down(100, 100));
  picker.offer(dragged(200, 200));
  EXPECT_FALSE(picker.overlay().highlight.has_value());
  EXPECT_EQ(picker.offer(scrolled(-1)), PointerDecision::consume);
  EXPECT_EQ(picker.controller->highlight(), highlightAt(-10));
  EXPECT_FALSE(picker.overlay().highlight.has_value());

  picker.offer(up(200, 200));
  EXPECT_EQ(picker.overlay().highlight, highlightAt(-10));
  auto steps = picker.source->onStep.calls();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(std::get<0>(steps[0]), 1);
  EXPECT_EQ(std::get<0>(steps[1]), -1);
}

// --- Hover coalescing ---

TEST(SelectionControllerHover, ABurstWhileARequestIsOpenLeadsToOneMoreRequestForTheLastPoint) {
  Picker picker;
  picker.source->onHover.hold();
  picker.begin();
  ASSERT_EQ(picker.source->onHover.pendingCount(), 1u);
  for (int i = 1; i <= 100; ++i) picker.interceptor.interception.offer(moved(i, 2 * i));
  picker.test.runUntilIdle();
  EXPECT_EQ(picker.source->onHover.callCount(), 1u);

  ASSERT_TRUE(picker.source->onHover.complete(highlightAt(1)));
  picker.test.runUntilIdle();
  EXPECT_EQ(picker.hoverPoints(), (std::vector<Point>{{100, 100}, {100, 200}}));
  EXPECT_EQ(picker.source->onHover.pendingCount(), 1u);  // never two at once
  EXPECT_EQ(picker.overlay().highlight, highlightAt(1));

  ASSERT_TRUE(picker.source->onHover.complete(std::nullopt));
  picker.test.runUntilIdle();
  EXPECT_EQ(picker.source->onHover.callCount(), 2u);
  EXPECT_FALSE(picker.overlay().highlight.has_value());  // no target clears it
}

TEST(SelectionControllerHover, AnAnswerAfterTheEndIsDroppedAndTheLoopStops) {
  Picker picker;
  picker.source->onHover.hold();
  picker.begin();
  picker.interceptor.interception.offer(moved(5, 5));
  picker.test.runUntilIdle();
  picker.controller->end();
  ASSERT_TRUE(picker.source->onHover.complete(highlightAt(1)));
  picker.test.runUntilIdle();
  EXPECT_FALSE(picker.controller->highlight().has_value());
  EXPECT_EQ(picker.source->onHover.callCount(), 1u);

  // The next session asks afresh at once.
  picker.source->onHover.hold(false);
  picker.begin();
  EXPECT_EQ(picker.source->onHover.callCount(), 2u);
}

TEST(SelectionControllerHover, AnAnswerOfAnEarlierSessionIsNotShownInTheNextOne) {
  Picker picker;
  picker.source->onHover.hold();
  picker.begin();
  picker.controller->end();
  picker.controller->begin();
  picker.test.runUntilIdle();
  ASSERT_TRUE(picker.source->onHover.complete(highlightAt(1)));
  picker.test.runUntilIdle();
  EXPECT_FALSE(picker.controller->highlight().has_value());
  // The new session's own request follows.
  ASSERT_EQ(picker.source->onHover.pendingCount(), 1u);
  ASSERT_TRUE(picker.source->onHover.complete(highlightAt(2)));
  picker.test.runUntilIdle();
  EXPECT_EQ(picker.controller->highlight(), highlightAt(2));
}

// --- Confirmations ---

TEST(SelectionControllerConfirm, AnAcceptedClickEndsARefusedOneBeepsWhileStillActive) {
  struct Case {
    const char* name;
    bool accepted;
    bool endsInside;
    bool activeAfter;
    std::size_t beeps;
  };
  const Case cases[] = {
      {"accepted", true, false, false, 0},
      {"refused", false, false, true, 1},
      {"refused after ending the session itself", false, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picker picker;
    picker.source->onConfirmHover.answer(c.accepted);
    if (c.endsInside) picker.source->duringConfirmHover = [&] { picker.controller->end(); };
    picker.begin();
    picker.offer(down(100, 100));
    picker.offer(up(100, 100));
    EXPECT_EQ(picker.controller->isActive(), c.activeAfter);
    EXPECT_EQ(picker.beeps(), c.beeps);
  }
}

TEST(SelectionControllerConfirm, ARefusedDragBeepsAndLeavesNoRectangleAnAcceptedOneEnds) {
  for (bool accepted : {false, true}) {
    SCOPED_TRACE(accepted);
    Picker picker;
    picker.source->onConfirmDrag.answer(accepted);
    picker.begin();
    picker.offer(down(10, 10));
    picker.offer(dragged(60, 60));
    picker.offer(up(60, 60));
    EXPECT_EQ(picker.controller->isActive(), !accepted);
    EXPECT_EQ(picker.beeps(), accepted ? 0u : 1u);
    EXPECT_FALSE(picker.controller->dragRect().has_value());
    if (!accepted) {
      // The next press starts afresh.
      picker.offer(down(10, 10));
      picker.offer(up(12, 12));
      EXPECT_EQ(picker.source->onConfirmHover.callCount(), 1u);
    }
  }
}

TEST(SelectionControllerConfirm, ReturnConfirmsTheHoverAndTheArrowsStepUpAndDown) {
  Picker picker;
  picker.source->onStep.answerWith([](int by) { return std::optional<PickHighlight>(highlightAt(by)); });
  picker.begin();
  picker.press(Hotkey::arrowUp);
  EXPECT_EQ(picker.overlay().highlight, highlightAt(1));
  picker.press(Hotkey::arrowDown);
  EXPECT_EQ(picker.overlay().highlight, highlightAt(-1));
  picker.press(Hotkey::enter);
  EXPECT_EQ(picker.source->onConfirmHover.callCount(), 1u);
  EXPECT_EQ(picker.beeps(), 1u);
}

// --- Modes ---

TEST(SelectionControllerModes, WClearsTheHighlightAtOnceAndAsksAgainAtThePointer) {
  Picker picker;
  picker.source->onHover.answer(highlightAt(1));
  picker.begin();
  ASSERT_EQ(picker.overlay().highlight, highlightAt(1));
  picker.source->onHover.hold();
  picker.test.pointer().setLocation({400, 500});
  picker.press(Hotkey::wholeWindow);

  EXPECT_TRUE(picker.controller->picksWholeWindow());
  EXPECT_FALSE(picker.overlay().highlight.has_value());
  EXPECT_EQ(picker.hoverPoints().back(), (Point{400, 400}));
  EXPECT_EQ(picker.source->modeCalls.back(), "wholeWindow:1");
  EXPECT_EQ(picker.barSegmentCount(), SelectionHintBar::segments(true, false, picker.l10n).size());
  EXPECT_TRUE(picker.source->onHover.complete(highlightAt(2)));
}

TEST(SelectionControllerModes, WWhilePressedDoesNotAskAgain) {
  Picker picker;
  picker.begin();
  picker.offer(down(100, 100));
  const auto asked = picker.source->onHover.callCount();
  picker.press(Hotkey::wholeWindow);
  EXPECT_EQ(picker.source->onHover.callCount(), asked);
}

TEST(SelectionControllerModes, FKeepsTheHighlightAndRecoloursIt) {
  Picker picker;
  picker.source->onHover.answer(highlightAt(1));
  picker.begin();
  picker.press(Hotkey::freezeMode);
  EXPECT_TRUE(picker.overlay().freezeMode);
  EXPECT_EQ(picker.overlay().highlight, highlightAt(1));
  EXPECT_EQ(picker.source->modeCalls.back(), "freeze:1");
  EXPECT_EQ(picker.barSegmentCount(), SelectionHintBar::segments(false, true, picker.l10n).size());
  picker.press(Hotkey::freezeMode);
  EXPECT_FALSE(picker.overlay().freezeMode);
  EXPECT_EQ(picker.barSegmentCount(), SelectionHintBar::segments(false, false, picker.l10n).size());
}

}  // namespace
}  // namespace zelvora
