// A pin's toolbar shown through the Qt backend offscreen beside a 300 x 200 pin: a floating,
// non-activating panel kept out of captures, whose capsule lands where the placement puts it, and
// whose more button opens the card menu as a QMenu that sends the chosen action.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "PinUI/PinMenu.hpp"
#include "PinUI/PinToolbar.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/UI/Qt/testing/HostClicks.hpp"
#include "Platform/UI/Qt/testing/PopupMenuProbe.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using ui::qt::testing::PopupMenuProbe;

TEST(PinToolbarQt, ShowsBesideAPinAndItsMoreButtonOpensTheCardMenu) {
  ui::qt::testing::QtTestUi ui;
  ui.symbols.add(pinSymbolNames());
  testing::RecordedLog log;
  const L10n l10n(std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring("en"), log.sink());

  const auto screens = ui.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  const Rect visible = screens.front().visibleFrame;
  const Rect pinFrame{visible.minX() + 100, visible.minY() + 100, 300, 200};
  ui::WindowStyle pinStyle;
  auto pin = ui.show(pinFrame, pinStyle, ui::WindowLevel::normal, std::make_shared<ui::View>());

  const PinSpec spec = testing::capturePin();
  const FrozenTimeFormat times("UTC");
  auto toolbar = PinToolbar::make(*ui.context, l10n, "UTC");
  std::vector<PinAction::Kind> actions;
  toolbar->onAction = [&](const PinAction& action) { actions.push_back(action.kind()); };
  toolbar->menuProvider = [&] {
    return PinMenu(l10n).card(spec, PinOperations(spec.content, CapabilityTable{}), false, false, std::nullopt,
                              toolbar->onAction, {}, times);
  };
  toolbar->show(pinFrame, pin, visible, {});
  ui.env.runUntilIdle();

  const auto& panel = toolbar->floating()->panel();
  EXPECT_EQ(panel->level(), ui::WindowLevel::floating);
  EXPECT_TRUE(panel->style().nonActivating);
  EXPECT_EQ(panel->sharingType(), ui::SharingType::none);
  auto& host = ui.host(*panel);
  ASSERT_TRUE(host.isVisible());
  EXPECT_TRUE(host.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(host.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // The capsule is where the placement puts it, read back from Qt's window after the y flip.
  const auto placed = PinToolbarPlacement::place({88, 30}, pinFrame, visible, {}, 6);
  EXPECT_EQ(placed.frame, (Rect{pinFrame.maxX() - 88, pinFrame.maxY() + 6, 88, 30}));
  const double margin = 12;
  EXPECT_EQ(ui.backend.mapper().fromQt(host.geometry()).insetBy(margin, margin), placed.frame);

  const auto& more = *toolbar->bar()->moreButton();
  const Point onMore = more.convertTo({more.bounds().midX(), more.bounds().midY()}, nullptr);
  const std::string freeze = l10n.string("menu.freeze");
  PopupMenuProbe probe(freeze);
  ui::qt::testing::clickWindow(ui, *panel, onMore);
  ASSERT_TRUE(probe.sawMenu());
  EXPECT_TRUE(probe.chose());
  std::vector<std::string> texts;
  for (const auto& action : probe.actions()) texts.push_back(action.isSeparator ? "—" : action.text);
  EXPECT_EQ(texts, (std::vector<std::string>{l10n.string("detail.showSourceWindow"), l10n.string("cardMenu.relocate"),
                                             l10n.string("menu.repick"), "—", freeze, "—", l10n.string("menu.keepOnTop"),
                                             l10n.string("menu.opacity"), l10n.string("menu.clickThrough"), "—",
                                             l10n.string("menu.refresh"), l10n.string("menu.changeAlert"),
                                             l10n.string("menu.autoHideSource")}));
  EXPECT_EQ(actions, (std::vector<PinAction::Kind>{PinAction::Kind::freeze}));
  EXPECT_FALSE(toolbar->isMenuOpen());
  toolbar->hide(false);
  ui.env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora
