#include <gtest/gtest.h>

#include "PinUI/DeckWindowPlacement.hpp"
#include "PinUI/tests/FakeDeckPinWindow.hpp"

using namespace zelvora;
using zelvora::testing::FakeDeckPinWindow;

namespace {

const DeckMode kDocked = DeckMode::docked(DockPlacement(DockEdge::right, 0.4));

enum class Start { hidden, shown, shownOffScreen, shownAtPoint };

}  // namespace

// What a pin window receives for each situation of its deck, starting from how it stands now.
TEST(DeckWindowPlacement, EachSituationGivesTheWindowItsCalls) {
  const Point expandedAt{1200, 700};
  const Point poppedAt{1100, 500};
  const struct {
    const char* name;
    DeckPinSituation pin;
    Start start;
    std::vector<std::string> calls;
  } cases[] = {
      {"no deck: shown at its own origin at once", {false, std::nullopt, {}, {}}, Start::hidden, {"setVisible(true)"}},
      {"pinned: its own origin even with an expansion point", {false, DeckMode::pinned(), expandedAt, {}},
       Start::hidden, {"setVisible(true)"}},
      {"pinned, presented elsewhere: back to its own origin", {false, DeckMode::pinned(), {}, {}}, Start::shownAtPoint,
       {"present()"}},
      {"hidden deck, popped: at the popped point without sliding", {false, DeckMode::hidden(), {}, poppedAt},
       Start::hidden, {"present(1100,500)", "setVisible(true)"}},
      {"hidden deck, not popped: hidden at once", {false, DeckMode::hidden(), {}, {}}, Start::shown,
       {"setVisible(false)"}},
      {"docked and expanded: slides in at the expansion point", {false, kDocked, expandedAt, poppedAt}, Start::hidden,
       {"present(1200,700)", "slideIn(right)"}},
      {"docked and popped: slides in at the popped point", {false, kDocked, {}, poppedAt}, Start::hidden,
       {"present(1100,500)", "slideIn(right)"}},
      {"docked, already shown at the point: nothing", {false, kDocked, expandedAt, {}}, Start::shownAtPoint, {}},
      {"docked, collapsed, on screen: slides out and keeps its point while sliding", {false, kDocked, {}, {}},
       Start::shownAtPoint, {"slideOut(right)"}},
      {"docked, collapsed, off screen: only marked not visible", {false, kDocked, {}, {}}, Start::shownOffScreen,
       {"setVisible(false)"}},
      {"docked, collapsed, already hidden: nothing", {false, kDocked, {}, {}}, Start::hidden, {}},
      {"all hidden, docked and expanded: hidden at once, no slide", {true, kDocked, expandedAt, {}}, Start::shownAtPoint,
       {"setVisible(false)", "present()"}},
      {"all hidden, no deck", {true, std::nullopt, {}, {}}, Start::shown, {"setVisible(false)"}},
  };
  for (const auto& c : cases) {
    FakeDeckPinWindow window({100, 800}, {200, 150});
    if (c.start == Start::shown) window.showAt(std::nullopt);
    if (c.start == Start::shownAtPoint) window.showAt(expandedAt);
    if (c.start == Start::shownOffScreen) {
      window.showAt(std::nullopt);
      window.onScreen = false;
    }
    const auto placement = deckWindowPlacement(c.pin);
    applyDeckPlacement(window, placement, deckSlideEdge(c.pin));
    EXPECT_EQ(window.takeCalls(), c.calls) << c.name;
    // A second pass over the window as it now stands changes nothing.
    applyDeckPlacement(window, placement, deckSlideEdge(c.pin));
    EXPECT_TRUE(window.calls.empty()) << c.name;
  }
}
