// Dragging through the Qt backend, offscreen, on a 1440 x 900 screen as the shell hands it to the
// presenter: a pin window's frame pushed 40 % past the right edge lights the painted glow strip
// there and its drop docks at the right; a named pinned deck's grip, pressed and dragged with the
// mouse, moves its pin windows and reports their new corners on release.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>

#include "PinUI/DeckPresenter.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/PanelPinWindow.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using namespace std::chrono_literals;
using testing::QtTestUi;
using zelvora::testing::PanelPinWindow;

const Rect screen{0, 0, 1440, 900};

struct DeckDragOnQt {
  DeckDragOnQt() {
    qt.symbols.add(pinSymbolNames());
    presenter.screens = [] { return std::vector<Rect>{screen}; };
    presenter.windows = [this] { return windows; };
    presenter.onDrop = [this](const PinID& pin, const DeckDropAction& action) { drops.emplace_back(pin, action); };
    presenter.onMoveMembers = [this](const std::map<PinID, Point>& corners) { moves.push_back(corners); };
  }
  PinID add(Rect stored) {
    const PinID pin(Uuid::random());
    windows.push_back({pin, std::make_shared<PanelPinWindow>(*qt.context, stored)});
    return pin;
  }
  const Window& panelOf(std::size_t index) { return static_cast<PanelPinWindow&>(*windows[index].window).panel(); }

  QtTestUi qt;
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  PlaceholderDeckIcons icons;
  std::vector<DeckPinWindowEntry> windows;
  std::vector<std::pair<PinID, DeckDropAction>> drops;
  std::vector<std::map<PinID, Point>> moves;
  DeckPresenter presenter{*qt.context, l10n, icons};
};

TEST(QtDeckDrag, AFramePastTheRightEdgeLightsTheGlowStripAndItsDropDocksThere) {
  DeckDragOnQt f;
  const PinID pin = f.add({600, 400, 200, 150});
  f.presenter.update({}, {});
  f.qt.env.runUntilIdle();

  f.qt.pointer.setLocation({1400, 475});
  f.presenter.pinDragging(pin, {1440 - 120, 400, 200, 150});
  f.qt.env.runUntilIdle();
  const Window& strip = *f.presenter.glow().strip();
  ASSERT_TRUE(f.qt.host(strip).isVisible());
  EXPECT_EQ(strip.frame().maxX(), 1440);
  const QImage painted = f.qt.grab(strip);
  const Color accent = PinNSColor::accent().resolved(f.qt.context->colorContext());
  const QColor middle = painted.pixelColor(3, painted.height() / 2);
  EXPECT_GT(middle.alpha(), 200);
  EXPECT_NEAR(middle.blueF(), accent.blue, 0.1);
  EXPECT_TRUE(f.qt.host(*f.presenter.glow().hint()).isVisible());

  EXPECT_TRUE(f.presenter.pinDragEnded(pin));
  f.qt.env.runUntilIdle();
  ASSERT_EQ(f.drops.size(), 1u);
  EXPECT_EQ(f.drops[0].first, pin);
  ASSERT_FALSE(f.drops[0].second.joinedDeck());
  EXPECT_EQ(std::get<DockPlacement>(f.drops[0].second.target).edge, DockEdge::right);
  EXPECT_FALSE(f.qt.host(strip).isVisible());
}

TEST(QtDeckDrag, AGripDraggedWithTheMouseMovesThePinnedDeck) {
  DeckDragOnQt f;
  const PinID left = f.add({400, 300, 200, 100});
  const PinID right = f.add({650, 350, 150, 100});
  const PinDeck board{PinDeckID(Uuid::random()), "Board", DeckMode::pinned(), std::nullopt, std::nullopt, Date{}};
  f.presenter.update({board}, {{left, board.id}, {right, board.id}});
  f.qt.pointer.setLocation({500, 350});
  f.presenter.pinHover(left, true);
  f.qt.env.advance(400ms);
  f.qt.env.runUntilIdle();
  const Window& grip = *f.presenter.grip().panel();
  ASSERT_TRUE(f.qt.host(grip).isVisible());
  EXPECT_EQ(grip.frame().origin, (Point{400, 454}));

  auto& host = f.qt.host(grip);
  const QPoint press(20, 14);
  QTest::mousePress(&host, Qt::LeftButton, {}, press);
  QTest::mouseMove(&host, press + QPoint(30, -40));  // right and up
  f.qt.env.runUntilIdle();
  EXPECT_EQ(f.panelOf(0).frame().origin, (Point{430, 340}));
  EXPECT_EQ(f.panelOf(1).frame().origin, (Point{680, 390}));
  // The grip moved with the pointer: the pointer is over the point of the grip it pressed.
  QTest::mouseRelease(&host, Qt::LeftButton, {}, press);
  f.qt.env.runUntilIdle();
  ASSERT_EQ(f.moves.size(), 1u);
  EXPECT_EQ(f.moves[0], (std::map<PinID, Point>{{left, {430, 440}}, {right, {680, 490}}}));
  EXPECT_TRUE(f.qt.host(grip).isVisible());
}

}  // namespace
}  // namespace zelvora::ui::qt
