#include "PinCore/PinEvent.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(PinEventTests, eachKindCarriesItsPinAndValue) {
  const PinID pin(Uuid::random());
  auto image = std::make_shared<const PixelImage>(PixelImage(4, 2));
  const PinEvent events[] = {
      PinEvent::frame(pin, CapturedFrame(image, Rect(0, 0, 4, 2), 12.5, std::nullopt)),
      PinEvent::state(pin, PinState::needsScreenRecording),
      PinEvent::notice(pin, PinNotice::noTextAnchor),
      PinEvent::activity(pin, PinActivity::settled(30)),
  };
  for (const PinEvent& event : events) EXPECT_EQ(event.pinID, pin);
  EXPECT_EQ(std::get<PinEvent::Frame>(events[0].value).frame.timestamp, 12.5);
  EXPECT_EQ(std::get<PinEvent::State>(events[1].value).state, PinState::needsScreenRecording);
  EXPECT_EQ(std::get<PinEvent::Notice>(events[2].value).notice, PinNotice::noTextAnchor);
  EXPECT_EQ(std::get<PinEvent::Activity>(events[3].value).activity, PinActivity::settled(30));
}

}  // namespace
}  // namespace zelvora
