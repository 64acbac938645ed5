// What a pin window needs around it in the Qt tests: the interface over the Qt backend (declared
// first, so it goes last), English texts, the shared runtime over fake network and power watchers,
// and a delegate that records what it is sent. GUI thread only.
#pragma once

#include <memory>
#include <string_view>

#include "PinUI/PinWindowController.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/RecordingPinDelegate.hpp"
#include "Platform/Desktop/testing/FakeNetworkPath.hpp"
#include "Platform/Desktop/testing/FakePowerEvents.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::testing {

struct PinWindowQtServices {
  // `spec` with its top-left `inset` points in from the top-left of the first screen Qt reports.
  PinSpec insetOnScreen(PinSpec spec, double inset) const {
    const auto screens = ui.context->screens().screens();
    const Rect screen = screens.empty() ? Rect() : screens.front().frame;
    spec.display.setOrigin({screen.minX() + inset, screen.maxY() - inset});
    return spec;
  }

  std::shared_ptr<PinWindowController> open(PinSpec spec) {
    auto pin = PinWindowController::make({*ui.context, l10n, runtime, times}, std::move(spec), delegate, std::nullopt,
                                         nullptr);
    ui.env.runUntilIdle();
    return pin;
  }

  ui::qt::testing::QtTestUi ui;
  L10n l10n{std::nullopt, preferring("en"), [](std::string_view) {}};
  desktop::testing::FakeNetworkPath networkPath;
  desktop::testing::FakePowerEvents power;
  PinUIRuntime runtime{*ui.context, networkPath, power};
  FrozenTimeFormat times{"UTC"};
  std::shared_ptr<RecordingPinDelegate> delegate = std::make_shared<RecordingPinDelegate>(ui.context->screens());
};

}  // namespace zelvora::testing
