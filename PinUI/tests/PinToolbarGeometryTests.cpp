#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PinUI/PinToolbarPlacement.hpp"
#include "PinUI/PinToolbarPrimary.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"

namespace zelvora {

std::ostream& operator<<(std::ostream& out, PinToolbarPrimary primary) {
  return out << "primary " << static_cast<int>(primary);
}

std::ostream& operator<<(std::ostream& out, const PinToolbarPlacement::Placed& placed) {
  const Rect& f = placed.frame;
  return out << "(" << f.minX() << ", " << f.minY() << ", " << f.width() << ", " << f.height() << ") edge "
             << static_cast<int>(placed.edge);
}

namespace {

TEST(PinToolbarPrimary, ResolvesFromFrozenThenKindThenExpandedThenState) {
  struct Case {
    const char* name;
    PinState state;
    bool isWeb;
    bool isExpanded;
    bool isFrozen;
    PinToolbarPrimary primary;
  };
  const Case cases[] = {
      {"frozen web pin whose page failed", PinState::loadFailed, true, false, true, PinToolbarPrimary::unfreeze},
      {"frozen capture pin", PinState::sourceLost, false, false, true, PinToolbarPrimary::unfreeze},
      {"capture pin asking for a login", PinState::needsLogin, false, false, false, PinToolbarPrimary::showSourceWindow},
      {"capture pin whose load failed", PinState::loadFailed, false, false, false, PinToolbarPrimary::showSourceWindow},
      {"capture pin that lost its source", PinState::sourceLost, false, false, false, PinToolbarPrimary::relocate},
      {"live capture pin", PinState::live, false, false, false, PinToolbarPrimary::showSourceWindow},
      {"expanded web pin whose page failed", PinState::loadFailed, true, true, false, PinToolbarPrimary::collapseWeb},
      {"web pin asking for a login", PinState::needsLogin, true, false, false, PinToolbarPrimary::logIn},
      {"web pin whose page failed", PinState::loadFailed, true, false, false, PinToolbarPrimary::reload},
      {"web pin that lost its element", PinState::sourceLost, true, false, false, PinToolbarPrimary::relocate},
      {"live web pin", PinState::live, true, false, false, PinToolbarPrimary::expandWeb},
      {"web pin behind a challenge", PinState::needsVerification, true, false, false, PinToolbarPrimary::expandWeb},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolvePrimary(c.state, c.isWeb, c.isExpanded, c.isFrozen), c.primary) << c.name;
  }
}

TEST(PinToolbarPrimary, EachShowsItsSymbolAndLabelAndSendsItsAction) {
  const L10n l10n(std::nullopt, testing::preferring("en"), [](std::string_view) {});
  struct Case {
    PinToolbarPrimary primary;
    bool isChip;
    std::string symbol;
    const char* labelKey;
    PinAction::Kind action;
  };
  const Case cases[] = {
      {PinToolbarPrimary::relocate, true, "", "toolbar.recovery.relocate", PinAction::Kind::relocate},
      {PinToolbarPrimary::logIn, true, "", "toolbar.recovery.logIn", PinAction::Kind::toggleExpandWeb},
      {PinToolbarPrimary::reload, true, "", "toolbar.recovery.reload", PinAction::Kind::reloadWeb},
      {PinToolbarPrimary::showSourceWindow, false, "arrow.up.forward.app", "toolbar.showSourceWindow",
       PinAction::Kind::bringSourceToFront},
      {PinToolbarPrimary::expandWeb, false, "arrow.up.left.and.arrow.down.right", "toolbar.expandWeb",
       PinAction::Kind::toggleExpandWeb},
      {PinToolbarPrimary::collapseWeb, false, "arrow.down.right.and.arrow.up.left", "toolbar.collapseWeb",
       PinAction::Kind::toggleExpandWeb},
      {PinToolbarPrimary::unfreeze, false, "play.fill", "toolbar.unfreeze", PinAction::Kind::unfreeze},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labelKey);
    EXPECT_EQ(isRecoveryChip(c.primary), c.isChip);
    EXPECT_EQ(primarySymbol(c.primary), c.symbol);
    EXPECT_EQ(primaryLabel(c.primary, l10n), l10n.string(c.labelKey));
    EXPECT_EQ(primaryAction(c.primary).kind(), c.action);
  }
}

TEST(PinToolbarPlacement, GoesAboveElseBelowElseInsideTheTopRightCorner) {
  using Edge = PinToolbarPlacement::Edge;
  const Rect pin{500, 400, 300, 200};
  const Rect visible{0, 0, 1440, 875};
  const Size capsule{88, 30};
  const Rect overAbove{600, 610, 300, 50};
  const Rect underBelow{600, 350, 300, 40};
  struct Case {
    const char* name;
    Rect pin;
    std::optional<Rect> visible;
    std::vector<Rect> obstacles;
    Size size;
    PinToolbarPlacement::Placed placed;
  };
  const Case cases[] = {
      {"free", pin, visible, {}, capsule, {{712, 606, 88, 30}, Edge::above}},
      {"a pin over the space above", pin, visible, {overAbove}, capsule, {{712, 364, 88, 30}, Edge::below}},
      {"both blocked", pin, visible, {overAbove, underBelow}, capsule, {{800 - 6 - 88, 600 - 6 - 30, 88, 30}, Edge::inside}},
      {"an obstacle that only touches the space above", pin, visible, {{600, 636, 300, 20}}, capsule,
       {{712, 606, 88, 30}, Edge::above}},
      {"too close to the top of the visible frame", {500, 700, 300, 150}, visible, {}, capsule,
       {{712, 664, 88, 30}, Edge::below}},
      {"no visible frame: only obstacles count", {500, 700, 300, 150}, std::nullopt, {}, capsule,
       {{712, 856, 88, 30}, Edge::above}},
      {"a narrow pin at the left edge keeps the capsule on the visible frame", {0, 400, 60, 200}, visible, {}, capsule,
       {{0, 606, 88, 30}, Edge::above}},
      {"inside a narrow pin at the left edge", {0, 400, 60, 200}, visible, {{0, 610, 300, 50}, {0, 350, 300, 40}},
       capsule, {{0, 564, 88, 30}, Edge::inside}},
      {"at the right edge", {1400, 400, 300, 200}, visible, {}, capsule, {{1352, 606, 88, 30}, Edge::above}},
      {"wider than the visible frame", pin, Rect{100, 0, 60, 875}, {}, capsule, {{100, 564, 88, 30}, Edge::inside}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinToolbarPlacement::place(c.size, c.pin, c.visible, c.obstacles, 6), c.placed) << c.name;
  }
}

TEST(PinToolbarPlacement, ThePinTheGrownToolbarAndTheCorridorBetweenKeepTheHover) {
  const Rect pin{500, 400, 300, 200};
  const Rect toolbar{712, 606, 88, 30};
  struct Case {
    const char* name;
    Point point;
    bool keeps;
  };
  const Case cases[] = {
      {"on the pin", {520, 420}, true},
      {"on the toolbar", {750, 620}, true},
      {"in the gap under the toolbar", {750, 603}, true},
      {"1 pt left of the toolbar", {711, 620}, true},
      {"1.5 pt above the toolbar", {750, 637.5}, true},
      {"3 pt left of the toolbar, beside the corridor", {709, 620}, false},
      {"3 pt left of the toolbar, beside the gap", {709, 603}, false},
      {"3 pt above the toolbar", {750, 639}, false},
      {"below the pin", {750, 395}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinToolbarPlacement::keepsHover(c.point, pin, toolbar), c.keeps) << c.name;
  }
}

}  // namespace
}  // namespace zelvora
