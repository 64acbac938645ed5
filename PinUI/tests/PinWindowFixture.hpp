// A pin window controller over the test interface: a delegate that records what it is sent, the
// shared runtime with recorded web views, and the English texts. Test thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/PinWindowController.hpp"
#include "PinUI/testing/FakeWebPinContent.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "PinUI/tests/RecordingPinDelegate.hpp"
#include "Platform/Desktop/testing/FakeNetworkPath.hpp"
#include "Platform/Desktop/testing/FakePowerEvents.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

inline std::shared_ptr<const PixelImage> stillImage(int width, int height) {
  return std::make_shared<const PixelImage>(width, height);
}

inline CapturedFrame frameOfRegion(Size region) {
  auto image = stillImage(int(region.width), int(region.height));
  return CapturedFrame(FrameContents::bitmap(image), region, std::nullopt, Rect(Point{0, 0}, region), 1, std::nullopt);
}

inline PinSpec at(PinSpec spec, Point origin) {
  spec.display.setOrigin(origin);
  return spec;
}

inline PinSpec frozen(PinSpec spec, Size size) {
  spec.frozen = FrozenSnapshot{size, Date{}};
  return spec;
}

inline PinSpec webPinCropped(Rect crop) {
  PinSpec spec = webPin("https://example.com/page");
  spec.content.web()->target.cropOffsetInElement = crop;
  return spec;
}

struct PinWindowFixture {
  ui::testing::UiTestEnvironment test;
  std::string language = "en";
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [this] { return LanguageInputs{std::nullopt, std::vector<std::string>{language}, {}}; },
            [](std::string_view) {}};
  desktop::testing::FakeNetworkPath networkPath;
  desktop::testing::FakePowerEvents power;
  PinUIRuntime runtime{test.ui(), networkPath, power};
  FrozenTimeFormat times{"UTC"};
  std::vector<std::shared_ptr<FakeWebPinContent>> webViews;
  std::shared_ptr<RecordingPinDelegate> delegate = std::make_shared<RecordingPinDelegate>(test.ui().screens());

  PinWindowFixture() { runtime.makeWebContent = FakeWebPinContent::maker(webViews); }

  std::shared_ptr<PinWindowController> open(PinSpec spec, ImageRef frozenImage = nullptr,
                                            std::optional<WebSessionSnapshot> session = std::nullopt) {
    auto controller = PinWindowController::make({test.ui(), l10n, runtime, times}, std::move(spec), delegate,
                                                std::move(session), std::move(frozenImage));
    test.runUntilIdle();
    return controller;
  }

  ui::Color resolved(const ui::UiColor& color) { return color.resolved(test.ui().colorContext()); }
};

}  // namespace zelvora::testing
