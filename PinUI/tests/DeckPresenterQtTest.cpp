// A docked deck through the Qt backend, offscreen: two pins docked at the right edge of a
// 1440 x 900 screen show one handle panel and no member window; opening the deck shows both
// members in a column beside the handle, each in a plain window standing for its pin window.
#include <gtest/gtest.h>

#include "PinUI/DeckGeometry.hpp"
#include "PinUI/DeckPresenter.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/PanelPinWindow.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using testing::PanelPinWindow;
using ui::qt::testing::QtTestUi;

TEST(QtDeckPresenter, ADockedDeckShowsOnlyItsHandleUntilItIsExpanded) {
  QtTestUi qt;
  qt.symbols.add(pinSymbolNames());
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  PlaceholderDeckIcons icons;
  const Rect screen{0, 0, 1440, 900};

  const PinID top(Uuid::random());
  const PinID lower(Uuid::random());
  std::vector<DeckPinWindowEntry> windows{
      {top, std::make_shared<PanelPinWindow>(*qt.context, Rect{200, 500, 320, 200})},
      {lower, std::make_shared<PanelPinWindow>(*qt.context, Rect{240, 200, 280, 180})},
  };
  const auto panelOf = [&](std::size_t index) -> const ui::Window& {
    return static_cast<PanelPinWindow&>(*windows[index].window).panel();
  };

  {
    DeckPresenter presenter(*qt.context, l10n, icons);
    presenter.windows = [&] { return windows; };
    presenter.screens = [&] { return std::vector<Rect>{screen}; };
    const PinDeck deck{PinDeckID(Uuid::random()), "Work", DeckMode::docked(DockPlacement(DockEdge::right, 0.2)),
                       std::nullopt, std::nullopt, Date{}};
    presenter.update({deck}, {{top, deck.id}, {lower, deck.id}});
    qt.env.runUntilIdle();

    ASSERT_EQ(presenter.handles().size(), 1u);
    const ui::Window& handle = *presenter.handles().begin()->second->panel();
    EXPECT_TRUE(qt.host(handle).isVisible());
    EXPECT_EQ(handle.frame().maxX(), screen.maxX());
    EXPECT_EQ(handle.frame().maxY(), screen.maxY() - 0.2 * screen.height());
    EXPECT_FALSE(qt.host(panelOf(0)).isVisible());
    EXPECT_FALSE(qt.host(panelOf(1)).isVisible());

    presenter.expand(deck.id);
    qt.env.runUntilIdle();
    const Rect first = panelOf(0).frame();
    const Rect second = panelOf(1).frame();
    EXPECT_TRUE(qt.host(panelOf(0)).isVisible());
    EXPECT_TRUE(qt.host(panelOf(1)).isVisible());
    // A column at the right edge, below the handle, the members as they stand to each other.
    EXPECT_EQ(std::max(first.maxX(), second.maxX()), screen.maxX() - DeckGeometry::gap);
    EXPECT_LT(first.maxY(), handle.frame().minY());
    EXPECT_EQ(first.maxY() - second.maxY(), 320);
    EXPECT_EQ(first.minX() - second.minX(), -40);
  }
  qt.env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora
