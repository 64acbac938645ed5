#include <gtest/gtest.h>

#include <vector>

#include "PinUI/PinAction.hpp"

using namespace zelvora;

namespace {

PinDeckID deck(const char* text) { return PinDeckID(*Uuid::parse(text)); }

}  // namespace

TEST(PinAction, EachMakerGivesItsOwnCaseInTheFixedOrder) {
  using K = PinAction::Kind;
  const std::vector<std::pair<PinAction, K>> cases{
      {PinAction::setZoom(1.2, {3, 4}), K::setZoom},
      {PinAction::setOpacity(Opacity::low), K::setOpacity},
      {PinAction::setRefresh(RefreshMode::live), K::setRefresh},
      {PinAction::setChangeAlert(ChangeAlert::onChange()), K::setChangeAlert},
      {PinAction::setFollowContent(true), K::setFollowContent},
      {PinAction::setWebPreferDirectLoad(true), K::setWebPreferDirectLoad},
      {PinAction::mirrorInput(7, WebMirrorInput{}), K::mirrorInput},
      {PinAction::joinDeck(deck("6F1C1A2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B")), K::joinDeck},
      {PinAction::relocate(), K::relocate},
      {PinAction::bringSourceToFront(), K::bringSourceToFront},
      {PinAction::close(), K::close},
      {PinAction::repick(), K::repick},
      {PinAction::toggleKeepOnTop(), K::toggleKeepOnTop},
      {PinAction::toggleClickThrough(), K::toggleClickThrough},
      {PinAction::toggleAutoHideSource(), K::toggleAutoHideSource},
      {PinAction::toggleExpandWeb(), K::toggleExpandWeb},
      {PinAction::reloadWeb(), K::reloadWeb},
      {PinAction::toggleWebDesktopScaledLayout(), K::toggleWebDesktopScaledLayout},
      {PinAction::toggleIsolateWebSession(), K::toggleIsolateWebSession},
      {PinAction::resyncWebSession(), K::resyncWebSession},
      {PinAction::fallbackToBrowserCapture(), K::fallbackToBrowserCapture},
      {PinAction::requestMirror(), K::requestMirror},
      {PinAction::freeze(), K::freeze},
      {PinAction::unfreeze(), K::unfreeze},
      {PinAction::refreshFrozen(), K::refreshFrozen},
      {PinAction::copyFrozenImage(), K::copyFrozenImage},
      {PinAction::createDeck(), K::createDeck},
      {PinAction::leaveDeck(), K::leaveDeck},
      {PinAction::dockToEdge(), K::dockToEdge},
      {PinAction::pinDeckHere(), K::pinDeckHere},
  };
  ASSERT_EQ(cases.size(), PinAction::caseCount);
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const auto& [action, kind] = cases[index];
    EXPECT_EQ(action.kind(), kind) << "row " << index;
    EXPECT_EQ(static_cast<std::size_t>(kind), index);
    EXPECT_EQ(action.value().index(), index);
  }
}

TEST(PinAction, PayloadsComeBackAsGivenAndOnlyFromTheirOwnCase) {
  const auto zoom = PinAction::setZoom(0.75, {10, -20});
  ASSERT_NE(zoom.as<PinAction::SetZoom>(), nullptr);
  EXPECT_EQ(zoom.as<PinAction::SetZoom>()->zoom, 0.75);
  EXPECT_EQ(zoom.as<PinAction::SetZoom>()->origin, (Point{10, -20}));
  EXPECT_EQ(zoom.as<PinAction::SetOpacity>(), nullptr);

  WebMirrorInput typed;
  typed.kind = WebMirrorInput::Kind::input;
  typed.value = "hello";
  const auto mirror = PinAction::mirrorInput(42, typed);
  ASSERT_NE(mirror.as<PinAction::MirrorInput>(), nullptr);
  EXPECT_EQ(mirror.as<PinAction::MirrorInput>()->mid, 42);
  EXPECT_EQ(mirror.as<PinAction::MirrorInput>()->input, typed);

  const auto settle = PinAction::setChangeAlert(ChangeAlert::onSettle(30));
  EXPECT_EQ(settle.as<PinAction::SetChangeAlert>()->alert, ChangeAlert::onSettle(30));

  const auto target = deck("0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9");
  EXPECT_EQ(PinAction::joinDeck(target).as<PinAction::JoinDeck>()->deck, target);
  EXPECT_EQ(PinAction::close().as<PinAction::JoinDeck>(), nullptr);
}
