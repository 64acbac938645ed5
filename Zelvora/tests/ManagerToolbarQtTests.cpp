// The manager's toolbar in the running shell through the Qt backend offscreen, over the demo
// desktop: the Pins page's hide button hides the shown pin windows, and the status menu then offers
// to show them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "PinEngine/PinStore.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/ManagerSplitViewController.hpp"
#include "PinUI/PinWindowController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/testing/HostClicks.hpp"
#include "Platform/UI/Qt/testing/PopupMenuProbe.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::qt::testing::PopupMenuProbe;
using ui::qt::testing::QtTestUi;

// A region of the demo Notes window, pinned and saved before the launch.
PinSpec savedNotesPin() {
  SourceIdentity source("com.zelvora.demo.notes", "Notes", std::string("Shopping list"), Size{520, 380}, std::nullopt);
  return PinSpec(PinID(Uuid::random()), Date{}, "Shopping", std::move(source),
                 TargetSpec::fixedRegion(Rect{20, 60, 200, 100}), DisplaySpec(Point{100, 500}, 1.0, Opacity::full, true),
                 false);
}

class ManagerToolbarQtTest : public ::testing::Test {
 protected:
  ManagerToolbarQtTest() {
    qt.symbols.add(pinSymbolNames());
    const std::filesystem::path data = world.folder.path() / "data";
    std::filesystem::create_directories(data);
    PinStore store(data / PinStore::kFileName, [] { return runtime::WallTime{}; });
    EXPECT_TRUE(store.save({savedNotesPin()}));
    parts = std::make_shared<AppShellParts>(world.borrowed(*qt.context));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
    env.advance(3s);
  }
  ~ManagerToolbarQtTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  std::shared_ptr<PinWindowController> pinWindow() const {
    if (delegate->pinWindows().empty()) return nullptr;
    return std::dynamic_pointer_cast<PinWindowController>(delegate->pinWindows().begin()->second->deckWindow());
  }
  bool isShown(const ui::Window& window) {
    const auto* host = qt.backend.host(window.windowNumber());
    return host && host->isVisible();
  }
  // Opens the status menu as the user would and answers whether it shows an item with the title.
  bool statusMenuLists(const std::string& title) {
    PopupMenuProbe probe;
    parts->menuBar().statusItem()->open();
    EXPECT_TRUE(probe.sawMenu());
    return std::ranges::any_of(probe.actions(), [&](const auto& action) { return action.text == title; });
  }

  QtTestUi qt;
  runtime::TestEnv& env = qt.env;
  testing::ShellTestWorld world{env};
  L10n& l10n = world.l10n;
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(ManagerToolbarQtTest, ThePinsPagesHideButtonHidesThePinsAndTheStatusMenuOffersToShowThem) {
  const auto pin = pinWindow();
  ASSERT_NE(pin, nullptr);
  ASSERT_TRUE(isShown(*pin->panel()));
  const L10n::MenuBar texts(l10n);
  EXPECT_TRUE(statusMenuLists(texts.hideAllPins()));

  parts->showManager(ManagerPage::pins);
  env.runUntilIdle();
  auto& controller = parts->shownManagerWindow()->controller();
  const auto window = controller.hostWindow();
  ASSERT_NE(window, nullptr);
  const auto* hide = controller.splitViewController()->toolbar().item(ManagerSplitViewController::togglePinsID);
  ASSERT_NE(hide, nullptr);
  ASSERT_TRUE(hide->isEnabled);
  EXPECT_EQ(hide->label, texts.hideAllPins());

  // The toolbar's frames are from its top left; the content's points from its bottom left, below
  // the title bar.
  const double height = window->contentBounds().size.height;
  ui::qt::testing::clickWindow(qt, *window, Point{hide->frame.midX(), height - hide->frame.midY()});
  env.runUntilIdle();

  EXPECT_FALSE(isShown(*pin->panel()));
  EXPECT_TRUE(parts->managerModel().pinsHidden());
  EXPECT_TRUE(statusMenuLists(texts.showAllPins()));
  EXPECT_FALSE(statusMenuLists(texts.hideAllPins()));
}

}  // namespace
}  // namespace zelvora
