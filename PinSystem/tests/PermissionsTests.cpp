#include "PinSystem/Permissions.hpp"

#include <gtest/gtest.h>

#include "PinSystem/SystemCapabilityProbe.hpp"
#include "PinSystem/SystemSettingsWindow.hpp"
#include "PinSystem/tests/DirectoryFixture.hpp"
#include "Platform/Desktop/testing/SimInputFaults.hpp"
#include "Platform/Desktop/testing/SimServiceFaults.hpp"

namespace zelvora {
namespace {

using desktop::SimPermissionRequest;
using desktop::SimPermissionRequestKind;

class PermissionsTest : public testing::DirectoryFixture {
 protected:
  desktop::SimInputFaults inputFaults{sim};
  desktop::SimServiceFaults serviceFaults{sim};
  SystemCapabilityProbe probe{env, sim, sim};
};

TEST_F(PermissionsTest, ProbeWithoutScreenRecordingAndWithTrust) {
  serviceFaults.setScreenRecordingAllowed(false);
  const CapabilityTable table = await(probe.probe());
  EXPECT_EQ(table[Capability::shareFreeCapture],
            CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording)));
  EXPECT_EQ(table[Capability::elementTree], CapabilityStatus::available());
  EXPECT_EQ(table[Capability::globalHotkey], CapabilityStatus::available());
  EXPECT_EQ(table[Capability::hideSource], CapabilityStatus::unavailable(UnavailableReason::notProbed()));
  EXPECT_EQ(table[Capability::takeOverSystemHiding], CapabilityStatus::unavailable(UnavailableReason::notProbed()));
  EXPECT_EQ(table.statuses().size(), 3u) << "the shell adds the other statuses";
}

TEST_F(PermissionsTest, ProbeWithScreenRecordingAndWithoutTrust) {
  faults.setTrusted(false);
  const CapabilityTable table = await(probe.probe());
  EXPECT_EQ(table[Capability::shareFreeCapture], CapabilityStatus::available());
  EXPECT_EQ(table[Capability::elementTree],
            CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility)));
  EXPECT_EQ(table[Capability::globalHotkey], CapabilityStatus::available());
}

TEST_F(PermissionsTest, AccessibilityIsEffectiveOnlyWhenTrustedAndATapCanBeMade) {
  EXPECT_TRUE(Permissions::isAccessibilityEffective(sim, sim));
  EXPECT_TRUE(inputFaults.liveTaps().empty()) << "the probing tap is ended at once";

  inputFaults.refuseEventTaps(true);
  EXPECT_TRUE(Permissions::hasAccessibility(sim));
  EXPECT_FALSE(Permissions::isAccessibilityEffective(sim, sim)) << "trusted but untappable";

  faults.setTrusted(false);
  inputFaults.refuseEventTaps(false);
  const auto tapsAsked = inputFaults.tapRequests().size();
  EXPECT_FALSE(Permissions::hasAccessibility(sim));
  EXPECT_FALSE(Permissions::isAccessibilityEffective(sim, sim));
  EXPECT_EQ(inputFaults.tapRequests().size(), tapsAsked) << "without trust no tap is tried";
}

TEST_F(PermissionsTest, RequestsReachTheDesktop) {
  serviceFaults.setScreenRecordingAllowed(false);
  EXPECT_FALSE(Permissions::hasScreenRecording(sim));
  Permissions::requestScreenRecording(sim);
  Permissions::requestAccessibility(sim);
  EXPECT_EQ(serviceFaults.permissionRequests(),
            (std::vector<SimPermissionRequest>{{SimPermissionRequestKind::screenRecording},
                                               {SimPermissionRequestKind::accessibilityWithPrompt}}));
}

class SystemSettingsFrontFrameTest : public testing::DirectoryFixture {
 protected:
  static constexpr std::int32_t kSettings = 700;

  void startSettings() {
    sim.addApp({.pid = kSettings, .bundleID = "com.apple.systempreferences", .name = "System Settings"});
  }
};

TEST_F(SystemSettingsFrontFrameTest, NothingWithoutSystemSettings) {
  sim.addApp({.pid = 701, .bundleID = "com.example.other", .name = "Other"});
  sim.openWindow({.owner = 701, .bounds = {100, 50, 800, 600}});
  EXPECT_EQ(SystemSettingsWindow::frontFrame(sim, sim, sim), std::nullopt);
}

TEST_F(SystemSettingsFrontFrameTest, NothingWhenEveryWindowIsTwoHundredPointsOrLess) {
  startSettings();
  sim.openWindow({.owner = kSettings, .bounds = {100, 50, 200, 600}});
  sim.openWindow({.owner = kSettings, .bounds = {100, 50, 600, 200}});
  EXPECT_EQ(SystemSettingsWindow::frontFrame(sim, sim, sim), std::nullopt);
}

TEST_F(SystemSettingsFrontFrameTest, TheFrontmostQualifyingWindowInScreenCoordinates) {
  startSettings();
  sim.openWindow({.owner = kSettings, .bounds = {300, 100, 700, 500}});
  sim.openWindow({.owner = kSettings, .bounds = {100, 50, 800, 600}});
  sim.openWindow({.owner = kSettings, .bounds = {0, 0, 150, 150}});  // a small sheet in front
  // The display is 900 points high.
  EXPECT_EQ(SystemSettingsWindow::frontFrame(sim, sim, sim), Rect(100, 250, 800, 600));
  sim.quitApp(kSettings);
  EXPECT_EQ(SystemSettingsWindow::frontFrame(sim, sim, sim), std::nullopt);
}

}  // namespace
}  // namespace zelvora
