// The running shell's manager window through the Qt backend offscreen, over the demo desktop: the
// status menu's two manager entries open it on their pages with the Pins page and the settings
// pages drawn, a pick hides and brings it back, and a closed manager opens again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/testing/PopupMenuProbe.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using ui::qt::testing::PopupMenuProbe;
using ui::qt::testing::QtTestUi;

class ManagerWindowQtTest : public ::testing::Test {
 protected:
  ManagerWindowQtTest() {
    qt.symbols.add(pinSymbolNames());
    parts = std::make_shared<AppShellParts>(world.borrowed(*qt.context));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }
  ~ManagerWindowQtTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  // Opens the status menu as the user would and chooses the entry with the title.
  bool choose(const std::string& title) {
    PopupMenuProbe probe(title);
    parts->menuBar().statusItem()->open();
    env.runUntilIdle();
    return probe.chose();
  }
  bool managerShown() const {
    const ManagerWindowParts* manager = parts->shownManagerWindow();
    return manager && manager->isVisible();
  }

  QtTestUi qt;
  runtime::TestEnv& env = qt.env;
  testing::ShellTestWorld world{env};
  L10n& l10n = world.l10n;
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(ManagerWindowQtTest, TheStatusMenuOpensTheManagerOnItsPage) {
  const L10n::MenuBar texts(l10n);
  struct Case {
    std::string title;
    ManagerPage page;
  };
  const Case cases[] = {{texts.openSettings(), ManagerPage::general}, {texts.openManager(), ManagerPage::pins}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(choose(c.title));
    ASSERT_TRUE(managerShown());
    EXPECT_EQ(parts->managerModel().page(), c.page);
    const auto window = parts->shownManagerWindow()->controller().hostWindow();
    EXPECT_EQ(window->title(), title(c.page, l10n));
    EXPECT_GE(qt.grab(*window).width(), ManagerWindowController::minimumWindowSize.width);
  }
}

TEST_F(ManagerWindowQtTest, APickHidesTheShownManagerAndItsEndBringsItBack) {
  parts->showManager(ManagerPage::pins);
  env.runUntilIdle();
  ASSERT_TRUE(managerShown());
  parts->hideManagerForPicking();
  EXPECT_FALSE(managerShown());
  parts->setPicking(true);
  EXPECT_FALSE(managerShown());
  parts->setPicking(false);
  EXPECT_TRUE(managerShown());
}

TEST_F(ManagerWindowQtTest, APickBeforeTheManagerWasShownMakesNoWindow) {
  parts->hideManagerForPicking();
  parts->setPicking(false);
  EXPECT_EQ(parts->shownManagerWindow(), nullptr);
}

TEST_F(ManagerWindowQtTest, AClosedManagerOpensAgain) {
  parts->showManager(ManagerPage::about);
  env.runUntilIdle();
  parts->shownManagerWindow()->controller().hostWindow()->close();
  env.runUntilIdle();
  EXPECT_FALSE(managerShown());
  parts->showManager(ManagerPage::general);
  env.runUntilIdle();
  EXPECT_TRUE(managerShown());
  EXPECT_EQ(parts->managerModel().page(), ManagerPage::general);
}

}  // namespace
}  // namespace zelvora
