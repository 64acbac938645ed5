// Under Xvfb and openbox: the permission guide's panel gets a title bar from the window manager.
#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/PermissionGuideController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::xid;
using testing::X11Probe;
using testing::X11TestSession;

TEST(X11PermissionGuide, TheWindowManagerDrawsATitleBarOverThePanel) {
  QtTestUi ui;
  ui.symbols.add(pinSymbolNames());
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  X11Probe x(X11TestSession::get().display());
  PermissionGuideController::Environment environment;
  environment.settingsWindowFrame = [] { return std::optional<Rect>(); };
  environment.isPermissionEffective = [](Permission) { return false; };
  environment.appName = "Zelvora";
  environment.showsWithoutSettingsWindow = true;
  auto guide = PermissionGuideController::make(*ui.context, l10n, std::move(environment));
  guide->start(Permission::accessibility, PermissionGuideStage::waiting);
  ui.env.advance(PermissionGuideController::pollInterval);
  ui.env.runUntilIdle();
  ASSERT_TRUE(guide->panelIfMade());
  const auto panel = xid(ui, *guide->panelIfMade());
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(panel) && x.frameExtents(panel).has_value(); }));
  EXPECT_GT((*x.frameExtents(panel))[2], 0u);
}

}  // namespace
}  // namespace zelvora::ui::qt
