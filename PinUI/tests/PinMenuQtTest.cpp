// A card-like menu built from a pin's entries, popped up through the Qt backend offscreen: the
// switches show as checked actions, unavailable operations as disabled actions with their reason
// as tooltip, the settings as submenus, and choosing an item sends its action.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "PinUI/PinMenu.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/UI/Qt/testing/PopupMenuProbe.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using ui::qt::testing::PopupMenuProbe;
using ui::qt::testing::ShownMenuAction;

const ShownMenuAction* find(const std::vector<ShownMenuAction>& actions, const std::string& text) {
  const auto found =
      std::find_if(actions.begin(), actions.end(), [&](const ShownMenuAction& action) { return action.text == text; });
  return found == actions.end() ? nullptr : &*found;
}

TEST(PinMenuQt, ACardMenuOfEntriesPopsUpWithItsChecksDisabledItemsTooltipsAndSubmenus) {
  ui::qt::testing::QtTestUi ui;
  testing::RecordedLog log;
  const L10n l10n(std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring("en"), log.sink());
  const PinMenu entries(l10n);

  PinSpec spec = testing::capturePin();
  spec.display.keepOnTop = true;
  spec.display.opacity = Opacity::high;
  spec.updateCapture([](CaptureSpec& capture) { capture.refresh = RefreshMode::live; });
  const auto allowed = PinOperationAvailability::allowed();
  const PinOperations operations(
      allowed, PinOperationAvailability::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording)),
      PinOperationAvailability::widgetOnDesktop(), allowed);

  std::vector<PinAction> sent;
  const PinActionSink send = [&](const PinAction& action) { sent.push_back(action); };
  auto menu = std::make_shared<ui::Menu>();
  menu->autoenablesItems = false;
  add(*menu, entries.keepOnTop(spec), send);
  add(*menu, entries.clickThrough(spec), send);
  add(*menu, entries.opacity(spec), send);
  add(*menu, PinMenuEntry::separator(), send);
  add(*menu, entries.refresh(*spec.capture(), operations), send);
  add(*menu, entries.autoHideSource(spec, operations), send);
  add(*menu, entries.reloadWeb(spec), send);  // none for a capture pin
  add(*menu, PinMenuEntry::separator(), send);
  add(*menu, entries.freeze(spec), send);

  const auto screens = ui.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  const Rect& screen = screens.front().frame;
  const Point middle{screen.origin.x + screen.size.width / 2, screen.origin.y + screen.size.height / 2};

  const std::string freeze = l10n.string("menu.freeze");
  PopupMenuProbe probe(freeze);
  EXPECT_TRUE(ui.context->menus().popUp(menu, nullptr, middle, nullptr));
  ASSERT_TRUE(probe.sawMenu());
  EXPECT_TRUE(probe.toolTipsVisible());
  ASSERT_TRUE(probe.chose());
  ASSERT_EQ(sent.size(), 1u) << "the choice ran before the opening returned";
  EXPECT_EQ(sent[0].kind(), PinAction::Kind::freeze);

  const auto& shown = probe.actions();
  std::vector<std::string> texts;
  for (const auto& action : shown) texts.push_back(action.isSeparator ? "—" : action.text);
  EXPECT_EQ(texts, (std::vector<std::string>{l10n.string("menu.keepOnTop"), l10n.string("menu.clickThrough"),
                                             l10n.string("menu.opacity"), "—", l10n.string("menu.refresh"),
                                             l10n.string("menu.autoHideSource"), "—", freeze}));

  const ShownMenuAction& keepOnTop = shown[0];
  EXPECT_TRUE(keepOnTop.isCheckable && keepOnTop.isChecked);
  const ShownMenuAction& clickThrough = shown[1];
  EXPECT_FALSE(clickThrough.isChecked);
  EXPECT_EQ(clickThrough.toolTip, l10n.string("menu.clickThrough.help"));
  const ShownMenuAction& autoHide = shown[5];
  EXPECT_FALSE(autoHide.isEnabled);
  EXPECT_EQ(autoHide.toolTip, l10n.string("operation.widgetOnDesktop"));
  EXPECT_EQ(shown[7].toolTip, l10n.string("menu.freeze.captureHelp"));

  const ShownMenuAction& opacity = shown[2];
  ASSERT_TRUE(opacity.hasSubmenu);
  ASSERT_EQ(opacity.submenu.size(), 4u);
  const ShownMenuAction* high = find(opacity.submenu, "85%");
  ASSERT_NE(high, nullptr);
  EXPECT_TRUE(high->isChecked);
  EXPECT_FALSE(find(opacity.submenu, "100%")->isChecked);

  const ShownMenuAction& refresh = shown[4];
  ASSERT_TRUE(refresh.hasSubmenu);
  const ShownMenuAction* periodic = find(refresh.submenu, l10n.string("menu.refresh.periodic"));
  const ShownMenuAction* live = find(refresh.submenu, l10n.string("menu.refresh.live"));
  ASSERT_TRUE(periodic && live);
  EXPECT_TRUE(periodic->isChecked && periodic->isEnabled);
  EXPECT_FALSE(live->isEnabled);
  EXPECT_FALSE(live->isChecked);
  EXPECT_EQ(live->toolTip, l10n.string("operation.needsScreenRecording"));
}

}  // namespace
}  // namespace zelvora
