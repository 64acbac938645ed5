// Picking in the application over its real parts on the simulated desktop: the start-picking
// hotkey opens the picker overlay, a hover and a click on an element of a demo window make a pin
// where new pins open, and a browser pick that a bridge client sends makes a web pin.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "PinBridge/NativeMessagingFraming.hpp"
#include "PinCore/Geometry.hpp"
#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Desktop/testing/SimInputFaults.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/DemoDesktop.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

namespace type = desktop::InputEventType;

// The demo's "Shopping list" window of Notes, and a button in it (top-left coordinates).
constexpr Rect kNotesWindow{80, 90, 520, 380};
constexpr Rect kButton{120, 150, 80, 30};

class AppShellPickingOverSimTest : public ::testing::Test {
 protected:
  AppShellPickingOverSimTest() {
    // The test's bridge client is started by no browser.
    AppShellParts::Borrowed borrowed = world.borrowed(test.ui());
    borrowed.environment = [data = borrowed.environment](std::string_view name) -> std::optional<std::string> {
      if (name == "PIN_BRIDGE_ALLOW_ANY_PEER") return "1";
      return data(name);
    };
    parts = std::make_shared<AppShellParts>(std::move(borrowed));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }
  ~AppShellPickingOverSimTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    desktop.release();
  }

  std::string socketPath() const { return (folder.path() / "bridge.sock").string(); }
  desktop::Sim& sim() { return *desktop.simulated(); }

  // The user moves the pointer: the desktop's, the interface's, and the event.
  void deliver(std::uint32_t eventType, Point topLeft) {
    sim().movePointer(topLeft);
    test.pointer().setLocation(Geometry::flipped(topLeft, kDemoDisplayHeight));
    desktop::InputEvent event;
    event.type = eventType;
    event.location = topLeft;
    sim().postInputEvent(event);
    env.runUntilIdle();
  }
  void pressStartPicking() {
    sim().pressKey(Hotkey::startPicking.keyCode, carbonModifiers(Hotkey::startPicking.modifiers));
    env.runUntilIdle();
  }

  ui::testing::UiTestEnvironment test{{ui::Screen{Rect(0, 0, kDemoDisplayWidth, kDemoDisplayHeight),
                                                  Rect(0, 0, kDemoDisplayWidth, kDemoDisplayHeight - 25),
                                                  std::nullopt, 1}}};
  runtime::TestEnv& env = test.env();
  testing::ShellTestWorld world{env};
  testing::TemporaryFolder& folder = world.folder;
  DesktopChoice& desktop = world.desktop;
  LogFile& logFile = world.logFile;
  L10n& l10n = world.l10n;
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(AppShellPickingOverSimTest, TheHotkeyOpensTheOverlayAndAClickOnAnElementMakesAPinWhereNewPinsOpen) {
  const auto windows = sim().copyWindowList(desktop::WindowListOption::all, 0);
  ASSERT_TRUE(windows);
  std::optional<desktop::WindowNumber> notes;
  for (const auto& window : *windows) {
    if (window.name == "Shopping list" && window.number) notes = static_cast<desktop::WindowNumber>(*window.number);
  }
  ASSERT_TRUE(notes);
  sim().addElement(sim().windowElement(*notes).value(),
                   {"AXButton", {{"AXPosition", kButton.origin}, {"AXSize", kButton.size}}});

  pressStartPicking();
  const auto& selection = parts->selection();
  ASSERT_TRUE(selection->isActive());
  EXPECT_FALSE(selection->overlays().empty());

  deliver(type::mouseMoved, {150, 160});
  ASSERT_TRUE(selection->highlight());
  EXPECT_EQ(selection->highlight()->frame, kButton);
  const Point expected = delegate->picking().initialOrigin(kButton.size);
  deliver(type::leftMouseDown, {150, 160});
  deliver(type::leftMouseUp, {150, 160});

  EXPECT_FALSE(selection->isActive());
  const auto specs = parts->allSpecs();
  ASSERT_EQ(specs.size(), 1u);
  ASSERT_TRUE(specs[0].capture());
  EXPECT_EQ(specs[0].capture()->source.windowTitle, "Shopping list");
  EXPECT_EQ(specs[0].display.origin(), expected);
  // The pointer's screen, its top-right corner, where the pin's window now stands.
  EXPECT_GT(specs[0].display.origin().x, kDemoDisplayWidth / 2);
  ASSERT_EQ(delegate->pinWindows().count(specs[0].id), 1u);
  const Rect window = delegate->pinWindows().at(specs[0].id)->frame();
  EXPECT_EQ((Point{window.minX(), window.maxY()}), expected);
}

TEST_F(AppShellPickingOverSimTest, ASecondPressEndsThePickWithoutAPin) {
  pressStartPicking();
  ASSERT_TRUE(parts->selection()->isActive());
  pressStartPicking();
  EXPECT_FALSE(parts->selection()->isActive());
  EXPECT_TRUE(parts->allSpecs().empty());
}

TEST_F(AppShellPickingOverSimTest, WithoutAccessibilityTheHotkeyOpensTheGuideInItsWaitingStage) {
  desktop::SimFaults(sim()).setTrusted(false);
  pressStartPicking();
  EXPECT_FALSE(parts->selection()->isActive());
  ASSERT_TRUE(parts->permissionGuide().flow());
  EXPECT_EQ(parts->permissionGuide().model().stage.get(), PermissionGuideStage::waiting);
}

// Trusted, yet the desktop refuses the pointer tap: the grant is stale.
TEST_F(AppShellPickingOverSimTest, ARefusedPointerTapLogsAStaleGrantAndOpensTheGuideInItsStaleStage) {
  desktop::SimInputFaults(sim()).refuseEventTaps(true);
  pressStartPicking();
  EXPECT_FALSE(parts->selection()->isActive());
  ASSERT_TRUE(parts->permissionGuide().flow());
  EXPECT_EQ(parts->permissionGuide().model().stage.get(), PermissionGuideStage::stale);
  EXPECT_THAT(testing::readFile(logFile.fileURL(0)),
              ::testing::HasSubstr("selection.begin: tap unavailable while accessibility is trusted (stale grant)"));
}

TEST_F(AppShellPickingOverSimTest, AnEscapeKeyHeldByAnotherProgramIsToldInAnAlert) {
  desktop::SimInputFaults(sim()).holdHotKeyElsewhere(4242, Hotkey::escape.keyCode, 0);
  pressStartPicking();
  EXPECT_FALSE(parts->selection()->isActive());
  const auto& alerts = test.drivers().alertsShown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, L10n::Picker(l10n).cannotStartTitle());
  EXPECT_EQ(alerts[0].informative, L10n::Picker(l10n).cannotStartEscapeTaken());
  EXPECT_THAT(testing::readFile(logFile.fileURL(0)), ::testing::HasSubstr("error [selection.begin] HotkeyError: "));
}

// A browser pick from a host on the bridge's socket.
TEST_F(AppShellPickingOverSimTest, ABrowserPickSentOverTheBridgeMakesAWebPin) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath();
  std::memcpy(address.sun_path, path.data(), path.size());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const auto send = [fd](std::string_view json) {
    const auto frame = NativeMessagingFraming::encode(std::vector<std::uint8_t>(json.begin(), json.end()));
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
  };
  send(R"({"type":"hello","extensionVersion":"1.0","profileID":"Default"})");
  send(R"({"type":"pinWebTarget","payload":{"url":"https://example.com/board","title":"Board","profileID":"Default",)"
       R"("target":{"selector":"#board","viewportSize":{"width":1200,"height":800},"scrollOffset":{"x":0,"y":0},)"
       R"("initialRectInViewport":{"x":10,"y":20,"width":1e12,"height":200}},)"
       R"("preferCaptureFallback":false,"freezeOnPin":false}})");
  const Point expected = delegate->picking().initialOrigin(Size{PickingCommands::kGreatestWebPinSide, 200});
  for (int turn = 0; turn < 50 && parts->allSpecs().empty(); ++turn) env.runUntilIdle();
  ::close(fd);

  const auto specs = parts->allSpecs();
  ASSERT_EQ(specs.size(), 1u);
  ASSERT_TRUE(specs[0].webPin());
  EXPECT_EQ(specs[0].webPin()->url, "https://example.com/board");
  // Placed for the limited width, so on the screen's coordinates rather than far beyond them.
  EXPECT_EQ(specs[0].display.origin(), expected);
}

}  // namespace
}  // namespace zelvora

namespace zelvora {
namespace {

// The manager steps aside for a pick it starts, and only for that one.
class ManagerPickingOverSimTest : public AppShellPickingOverSimTest {
 protected:
  ManagerPickingOverSimTest() {
    parts->showManager(ManagerPage::pins);
    env.runUntilIdle();
  }
  bool managerShown() const { return parts->shownManagerWindow()->isVisible(); }
};

TEST_F(ManagerPickingOverSimTest, TheManagersStartPickingHidesItForThePickAndItsEndBringsItBack) {
  parts->managerModel().actions().startPicking();
  env.runUntilIdle();
  ASSERT_TRUE(parts->selection()->isActive());
  EXPECT_FALSE(managerShown());
  pressStartPicking();
  EXPECT_FALSE(parts->selection()->isActive());
  EXPECT_TRUE(managerShown());
}

TEST_F(ManagerPickingOverSimTest, WhenPickingCannotStartTheManagerComesBackAtOnce) {
  desktop::SimFaults(sim()).setTrusted(false);
  parts->managerModel().actions().startPicking();
  env.runUntilIdle();
  EXPECT_FALSE(parts->selection()->isActive());
  EXPECT_TRUE(managerShown());
}

TEST_F(ManagerPickingOverSimTest, TheStatusMenusStartPickingLeavesTheManagerShown) {
  parts->menuBar().onStartPicking();
  env.runUntilIdle();
  ASSERT_TRUE(parts->selection()->isActive());
  EXPECT_TRUE(managerShown());
}

}  // namespace
}  // namespace zelvora
