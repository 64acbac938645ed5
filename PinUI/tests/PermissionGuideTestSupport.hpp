// A permission guide over the interface's test environment, with a settings window and permission
// answers that a test sets and that count how often they are asked. Test thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/PermissionGuideController.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

struct FakeGuideEnvironment {
  std::optional<Rect> settingsWindow;
  bool effective = false;
  int effectiveAsks = 0;
  int windowAsks = 0;

  PermissionGuideController::Environment make(std::optional<std::string> url = std::nullopt) {
    PermissionGuideController::Environment environment;
    environment.settingsWindowFrame = [this] {
      ++windowAsks;
      return settingsWindow;
    };
    environment.isPermissionEffective = [this](Permission) {
      ++effectiveAsks;
      return effective;
    };
    environment.appBundleURL = std::move(url);
    environment.appName = "Zelvora";
    return environment;
  }
};

struct GuideFixture {
  explicit GuideFixture(std::vector<ui::Screen> screens = ui::testing::twoScreens()) : test(std::move(screens)) {}

  std::shared_ptr<PermissionGuideController> make(PermissionGuideController::Environment environment) {
    auto guide = PermissionGuideController::make(test.ui(), l10n, std::move(environment));
    guide->onGranted = [this](Permission permission) { granted.push_back(permission); };
    return guide;
  }

  // A guide started with the settings window open, after its first poll.
  std::shared_ptr<PermissionGuideController> startWithSettingsWindow(Permission permission, PermissionGuideStage stage,
                                                                     std::optional<std::string> url = std::nullopt) {
    outside.settingsWindow = Rect{420, 300, 600, 500};
    auto guide = make(outside.make(std::move(url)));
    guide->start(permission, stage);
    test.advance(PermissionGuideController::pollInterval);
    return guide;
  }

  ui::testing::UiTestEnvironment test;
  RecordedLog log;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), preferring("en"), log.sink()};
  FakeGuideEnvironment outside;
  std::vector<Permission> granted;
};

}  // namespace zelvora::testing
