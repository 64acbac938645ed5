// The whole delegate through the Qt backend offscreen, over the demo desktop and the real
// coordinator: a pin saved in the data folder comes back as a real pin window at its stored origin
// showing its source's pixels, the status menu lists it, and closing it from its menu takes the
// window and the manager's row away; docking it from its menu puts it at the nearer screen edge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "PinEngine/PinStore.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinWindowController.hpp"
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

// The Notes application's "Shopping list" window of the demo desktop: 520 x 380 at (80, 90), its
// body below a 28-point title bar in this colour.
constexpr int kBodyRed = 255, kBodyGreen = 249, kBodyBlue = 196;
const Rect kRegion{20, 60, 200, 100};
const Point kOrigin{100, 500};

PinSpec savedNotesPin() {
  SourceIdentity source("com.zelvora.demo.notes", "Notes", std::string("Shopping list"), Size{520, 380}, std::nullopt);
  return PinSpec(PinID(Uuid::random()), Date{}, "Shopping", std::move(source), TargetSpec::fixedRegion(kRegion),
                 DisplaySpec(kOrigin, 1.0, Opacity::full, true), false);
}

class SavedPinQtTest : public ::testing::Test {
 protected:
  SavedPinQtTest() {
    const std::filesystem::path data = world.folder.path() / "data";
    std::filesystem::create_directories(data);
    PinStore store(data / PinStore::kFileName, [] { return runtime::WallTime{}; });
    EXPECT_TRUE(store.save({pin}));
    parts = std::make_shared<AppShellParts>(world.borrowed(*qt.context));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
  }
  ~SavedPinQtTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  std::shared_ptr<PinWindowController> window() const {
    if (delegate->pinWindows().empty()) return nullptr;
    return std::dynamic_pointer_cast<PinWindowController>(delegate->pinWindows().begin()->second->deckWindow());
  }
  std::shared_ptr<ui::MenuItem> itemTitled(const ui::Menu& menu, const std::string& title) const {
    for (const auto& item : menu.items()) {
      if (item->title == title) return item;
    }
    return nullptr;
  }
  // Opens the status menu as the user would and answers whether it shows an item with the title.
  bool statusMenuLists(const std::string& title) {
    PopupMenuProbe probe;
    parts->menuBar().statusItem()->open();
    EXPECT_TRUE(probe.sawMenu());
    return std::ranges::any_of(probe.actions(), [&](const auto& action) { return action.text == title; });
  }
  // Whether the backend shows the window; a window whose host is gone is not shown.
  bool isShown(const ui::Window& window) {
    const auto* host = qt.backend.host(window.windowNumber());
    return host && host->isVisible();
  }
  // How many of the sampled points of the shown window carry the source's body colour.
  int bodyPixels(const PinWindowController& shown) {
    const QImage image = qt.grab(*shown.panel());
    int matching = 0;
    for (int y = 10; y < 100; y += 15) {
      for (int x = 10; x < 200; x += 15) {
        const QColor colour = image.pixelColor(x, y);
        if (std::abs(colour.red() - kBodyRed) <= 2 && std::abs(colour.green() - kBodyGreen) <= 2 &&
            std::abs(colour.blue() - kBodyBlue) <= 2) {
          ++matching;
        }
      }
    }
    return matching;
  }

  QtTestUi qt;
  runtime::TestEnv& env = qt.env;
  testing::ShellTestWorld world{env};
  L10n& l10n = world.l10n;
  PinSpec pin = savedNotesPin();
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(SavedPinQtTest, ASavedPinComesBackAsAShownWindowListedInTheMenuAndClosesFromItsMenu) {
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  env.advance(3s);

  ASSERT_EQ(delegate->pinWindows().size(), 1u);
  const auto shown = window();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(isShown(*shown->panel()));
  EXPECT_EQ(shown->panel()->frame().origin.x, kOrigin.x);
  EXPECT_EQ(shown->panel()->frame().maxY(), kOrigin.y);
  EXPECT_EQ(shown->frame().size, kRegion.size);
  EXPECT_GT(bodyPixels(*shown), 30) << "the Notes window's pixels";

  EXPECT_TRUE(statusMenuLists("Shopping"));
  ASSERT_EQ(parts->managerModel().rows().size(), 1u);

  const auto& provider = shown->content()->contextMenuProvider();
  ASSERT_TRUE(provider);
  const auto menu = provider();
  ASSERT_NE(menu, nullptr);
  const auto close = itemTitled(*menu, L10n::Common(l10n).close());
  ASSERT_NE(close, nullptr);
  close->action();
  env.advance(4s);

  EXPECT_TRUE(delegate->pinWindows().empty());
  EXPECT_FALSE(isShown(*shown->panel()));
  EXPECT_FALSE(statusMenuLists("Shopping"));
  EXPECT_TRUE(parts->managerModel().rows().empty());
}

// Docking from the card menu: the pin near the right edge of its screen docks there alone, in an
// anonymous deck, which the manager shows as a docked pin without a section of its own.
TEST_F(SavedPinQtTest, DockingFromTheCardMenuDocksThePinAloneAtTheNearerEdgeAndSlidesItOut) {
  // Saved 40 points from the right edge of the first screen instead.
  const auto screens = qt.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  const Rect visible = screens.front().visibleFrame;
  const Point nearRight{visible.maxX() - kRegion.size.width - 40, visible.maxY() - 100};
  pin.display.setOrigin(nearRight);
  PinStore store(world.folder.path() / "data" / PinStore::kFileName, [] { return runtime::WallTime{}; });
  ASSERT_TRUE(store.save({pin}));
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  env.advance(3s);
  const auto shown = window();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->frame().minX(), nearRight.x);
  EXPECT_TRUE(parts->pinWindowParts().deckPresenter().handles().empty());

  const auto menu = shown->content()->contextMenuProvider()();
  ASSERT_NE(menu, nullptr);
  const auto dock = itemTitled(*menu, L10n::Deck(l10n).menuDock());
  ASSERT_NE(dock, nullptr);
  dock->action();
  env.runUntilIdle();
  env.advance(2s);

  const auto& model = parts->managerModel();
  ASSERT_EQ(model.decks().size(), 1u);
  const PinDeck& docked = model.decks().front();
  EXPECT_TRUE(docked.isAnonymous());
  ASSERT_TRUE(docked.mode.dockPlacement().has_value());
  EXPECT_EQ(docked.mode.dockPlacement()->edge, DockEdge::right);

  const auto& handles = parts->pinWindowParts().deckPresenter().handles();
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_EQ(handles.begin()->first, docked.id);
  EXPECT_TRUE(isShown(*handles.begin()->second->panel()));
  EXPECT_FALSE(shown->isUserVisible());
  EXPECT_FALSE(isShown(*shown->panel()));

  ASSERT_EQ(model.rows().size(), 1u);
  EXPECT_TRUE(model.isDockedAlone(model.rows().front()));
  const auto sections = model.sections();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections.front().deck, std::nullopt);
}

}  // namespace
}  // namespace zelvora
