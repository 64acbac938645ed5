// Hovering a docked deck's handle through the Qt backend, offscreen: a mouse move over the handle
// shows the deck's members beside the right edge of the offscreen screen; once the pointer has moved away they go after
// the leave delay, on the manual clock that drives the interface.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>

#include "PinUI/DeckGeometry.hpp"
#include "PinUI/DeckPresenter.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/PanelPinWindow.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using namespace std::chrono_literals;
using testing::QtTestUi;
using zelvora::testing::PanelPinWindow;

TEST(QtDeckHover, AMouseMoveOverTheHandleShowsTheMembersUntilThePointerStaysAway) {
  QtTestUi qt;
  qt.symbols.add(pinSymbolNames());
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  PlaceholderDeckIcons icons;
  // The offscreen screen itself: the cursor only finds windows on it.
  const Rect screen = qt.context->screens().screens().front().visibleFrame;
  const PinID top(Uuid::random());
  const PinID lower(Uuid::random());
  std::vector<DeckPinWindowEntry> windows{
      {top, std::make_shared<PanelPinWindow>(*qt.context, Rect{100, 300, 200, 120})},
      {lower, std::make_shared<PanelPinWindow>(*qt.context, Rect{120, 100, 180, 100})},
  };
  const auto panelOf = [&](std::size_t index) -> const Window& {
    return static_cast<PanelPinWindow&>(*windows[index].window).panel();
  };

  {
    DeckPresenter presenter(*qt.context, l10n, icons);
    presenter.windows = [&] { return windows; };
    const PinDeck deck{PinDeckID(Uuid::random()), "Work", DeckMode::docked(DockPlacement(DockEdge::right, 0.2)),
                       std::nullopt, std::nullopt, Date{}};
    presenter.update({deck}, {{top, deck.id}, {lower, deck.id}});
    qt.env.runUntilIdle();
    ASSERT_EQ(presenter.handles().size(), 1u);
    const Window& handle = *presenter.handles().begin()->second->panel();
    const Rect handleFrame = handle.frame();
    auto& handleHost = qt.host(handle);
    const QPoint inside(int(handleFrame.width() / 2), int(handleFrame.height() / 2));

    qt.pointer.setLocation({handleFrame.midX(), handleFrame.midY()});
    QTest::mouseMove(&handleHost, inside);
    qt.env.runUntilIdle();
    ASSERT_TRUE(presenter.expanded());
    EXPECT_TRUE(qt.host(panelOf(0)).isVisible());
    EXPECT_TRUE(qt.host(panelOf(1)).isVisible());
    EXPECT_EQ(std::max(panelOf(0).frame().maxX(), panelOf(1).frame().maxX()), screen.maxX() - DeckGeometry::gap);
    EXPECT_LT(panelOf(0).frame().maxY(), handle.frame().minY());

    // The pointer leaves for the empty left half of the screen.
    qt.pointer.setLocation({screen.minX() + 20, screen.minY() + 20});
    QTest::mouseMove(&handleHost, inside - QPoint(int(handleFrame.minX() - screen.minX()) - 20, 0));
    qt.env.advance(100ms);
    qt.env.runUntilIdle();
    EXPECT_TRUE(qt.host(panelOf(0)).isVisible());
    qt.env.advance(100ms);
    qt.env.runUntilIdle();
    EXPECT_FALSE(presenter.expanded());
    EXPECT_FALSE(qt.host(panelOf(0)).isVisible());
    EXPECT_FALSE(qt.host(panelOf(1)).isVisible());
  }
  qt.env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora::ui::qt
