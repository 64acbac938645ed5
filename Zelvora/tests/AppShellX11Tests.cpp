// The application delegate over its real parts on the X11 desktop of a private Xvfb with openbox:
// the manager's settings offer what X11 has. Every client may read every window, so screen
// recording is granted; there is no covered-source keeper and no updater; and this server cannot
// grow its root for a stage, so the stage's settings are left out and the Source page keeps only
// its hidden sources.
// g++ 12 takes asio's recycling allocator of coroutine frames for a mismatched delete; each frame
// is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <optional>

#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

namespace x11testing = desktop::x11::testing;

class AppShellX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop writes to the X server's socket; a server that goes first must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    auto started = x11testing::X11Session::start();
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    world.emplace(env, session->displayName());
    ASSERT_NE(world->desktop.x11(), nullptr) << "the X11 desktop was not chosen";
    parts = std::make_shared<AppShellParts>(world->borrowed(test.ui()));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
  }
  void TearDown() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    if (world) world->desktop.release();
    env.runUntilIdle();
  }

  ui::testing::UiTestEnvironment test;
  runtime::TestEnv& env = test.env();
  std::unique_ptr<x11testing::X11Session> session;
  std::optional<testing::ShellTestWorld> world;
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(AppShellX11Test, TheManagersSettingsOfferWhatX11Has) {
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  ASSERT_FALSE(parts->hasSourceHiding()) << "this server has no stage";
  const ManagerSettings& settings = parts->managerModel().settings();
  EXPECT_TRUE(settings.permissions.at(Permission::screenRecording));
  EXPECT_TRUE(settings.permissions.contains(Permission::accessibility));
  EXPECT_FALSE(settings.canTakeOverSystemHiding);
  EXPECT_FALSE(settings.canConfigureVirtualDisplay);
  EXPECT_FALSE(settings.canKeepCoveredSourcesDrawing);
  EXPECT_FALSE(settings.keepCoveredSourcesDrawing);
  EXPECT_TRUE(settings.canRecordHotkeys);
  EXPECT_TRUE(settings.canExportLogs);
  EXPECT_EQ(settings.automaticallyChecksForUpdates, std::nullopt);
  EXPECT_EQ(settings.versionString, "Version 1.2 (34)");
}

// X11 has no settings pane to open for a permission: the button asks for it and starts the guide,
// and nothing else is opened.
TEST_F(AppShellX11Test, ThePermissionButtonStartsTheGuideWithNothingToOpen) {
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  const auto& opening = parts->opening();
  EXPECT_TRUE(opening.links.addresses.empty());
  EXPECT_EQ(opening.links.settingsApplication, std::nullopt);
  parts->managerModel().actions().openPermissionSettings(Permission::accessibility);
  env.runUntilIdle();
  const auto& flow = parts->permissionGuide().flow();
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->permission, Permission::accessibility);
}

}  // namespace
}  // namespace zelvora
