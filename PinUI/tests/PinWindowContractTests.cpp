#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PinUI/PinContentHost.hpp"
#include "PinUI/PinWindowDelegate.hpp"
#include "PinUI/PinZoomInput.hpp"
#include "Platform/UI/testing/FakeScreens.hpp"

using namespace zelvora;

namespace {

ui::EventPhase phases(std::initializer_list<ui::EventPhase> bits) {
  std::uint32_t value = 0;
  for (auto bit : bits) value |= static_cast<std::uint32_t>(bit);
  return static_cast<ui::EventPhase>(value);
}

// Writes only what a delegate must: perform, didMoveTo and framesOfOtherPins.
class MinimalDelegate : public PinWindowDelegate {
 public:
  using PinWindowDelegate::PinWindowDelegate;
  void perform(const PinID&, const PinAction&) override {}
  void didMoveTo(const PinID&, Point) override {}
  std::vector<Rect> framesOfOtherPins(const PinID&) override { return {}; }
};

}  // namespace

TEST(PinZoomPhase, EndingBitsWinThenBeganThenAnyMovement) {
  using P = ui::EventPhase;
  const struct {
    ui::EventPhase eventPhase;
    PinZoomPhase expected;
  } cases[] = {
      {phases({P::changed, P::ended}), PinZoomPhase::ended},
      {P::cancelled, PinZoomPhase::ended},
      {phases({P::began, P::cancelled}), PinZoomPhase::ended},
      {phases({P::began, P::changed}), PinZoomPhase::began},
      {P::began, PinZoomPhase::began},
      {P::stationary, PinZoomPhase::changed},
      {P::changed, PinZoomPhase::changed},
      {P::none, PinZoomPhase::discrete},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(pinZoomPhase(row.eventPhase), row.expected) << static_cast<std::uint32_t>(row.eventPhase);
  }
  ui::Event magnify;
  magnify.phase = phases({P::began, P::changed});
  EXPECT_EQ(pinZoomPhase(magnify), PinZoomPhase::began);
}

TEST(PinWindowDelegate, OnlyTheRequiredPartsWrittenGetWorkingDefaults) {
  ui::ScreenList screens;
  auto second = ui::testing::secondScreen();
  second.visibleFrame = Rect(1440, 0, 1920, 1040);
  screens.setScreens({ui::testing::standardScreen(), second});
  MinimalDelegate delegate(screens);
  const PinID pin(*Uuid::parse("6F1C1A2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));

  EXPECT_EQ(delegate.usableScreenVisibleFrames(), (std::vector<Rect>{Rect(0, 0, 1440, 875), Rect(1440, 0, 1920, 1040)}));
  EXPECT_TRUE(delegate.pinCapabilities().statuses().empty());
  EXPECT_FALSE(delegate.shouldConsumeDragEndingAt(pin, Rect(10, 10, 200, 100)));
  EXPECT_EQ(delegate.deckMenuContext(pin), std::nullopt);

  // The usable frames follow the screens as they change.
  screens.setScreens({second});
  EXPECT_EQ(delegate.usableScreenVisibleFrames(), (std::vector<Rect>{Rect(1440, 0, 1920, 1040)}));
  screens.setScreens({});
  EXPECT_TRUE(delegate.usableScreenVisibleFrames().empty());
}
