#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinMenu.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

// A menu as lines: "—" a separator, "# title" a section header, "title ▸" a submenu, "(title)" a
// disabled item.
std::vector<std::string> lines(const ui::Menu& menu) {
  std::vector<std::string> result;
  for (const auto& item : menu.items()) {
    switch (item->kind) {
      case ui::MenuItemKind::separator: result.emplace_back("—"); break;
      case ui::MenuItemKind::sectionHeader: result.push_back("# " + item->title); break;
      case ui::MenuItemKind::normal: {
        std::string line = item->submenu ? item->title + " ▸" : item->title;
        result.push_back(item->isEnabled ? line : "(" + line + ")");
      }
    }
  }
  return result;
}

// Whether automatic enabling is off here and in every submenu below.
bool enablingIsOffEverywhere(const ui::Menu& menu) {
  if (menu.autoenablesItems) return false;
  for (const auto& item : menu.items()) {
    if (item->submenu && !enablingIsOffEverywhere(*item->submenu)) return false;
  }
  return true;
}

const std::shared_ptr<ui::MenuItem>* findItem(const ui::Menu& menu, const std::string& title) {
  for (const auto& item : menu.items()) {
    if (item->title == title) return &item;
  }
  return nullptr;
}

PinOperations operations(PinOperationAvailability bringSourceToFront = PinOperationAvailability::allowed()) {
  const auto allowed = PinOperationAvailability::allowed();
  return PinOperations(allowed, allowed, allowed, std::move(bringSourceToFront));
}

PinSpec largeWebPin() {
  PinSpec spec = testing::webPin("https://example.com/board", "Chrome");
  auto& target = spec.content.web()->target;
  target.viewportSize = {1000, 800};
  target.initialRectInViewport = {0, 0, 1000, 800};
  return spec;
}

PinSpec frozen(PinSpec spec) {
  // 2024-03-08 00:01 UTC.
  spec.frozen = FrozenSnapshot{{300, 200}, Date::fromSecondsSince1970(1709856060)};
  return spec;
}

struct CardFixture {
  std::string t(std::string_view key) const { return l10n.string(key); }

  std::shared_ptr<ui::Menu> card(const PinSpec& spec, bool includesClose = false,
                                 std::optional<DeckMenuContext> deck = std::nullopt, bool isWebExpanded = false,
                                 const PinOperations& allowed = operations()) {
    return PinMenu(l10n).card(spec, allowed, isWebExpanded, includesClose, deck, perform,
                              [this] { ++browserOpenings; }, times);
  }

  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  FrozenTimeFormat times{"UTC"};
  std::vector<PinAction> sent;
  PinActionSink perform = [this](const PinAction& action) { sent.push_back(action); };
  int browserOpenings = 0;
  const DeckMenuContext deck{std::nullopt, {}};
};

TEST(CardMenu, EachKindOfPinHasItsItemsInOrder) {
  CardFixture f;
  const L10n::Deck decks(f.l10n);
  const PinMenu entries(f.l10n);
  const PinSpec web = testing::webPin("https://example.com/a", "Chrome");
  const std::string browser = entries.openWebInBrowserTitle(*web.content.web());
  const std::string keepOnTop = f.t("menu.keepOnTop"), opacity = f.t("menu.opacity") + " ▸",
                    clickThrough = f.t("menu.clickThrough");
  struct Case {
    const char* name;
    std::shared_ptr<ui::Menu> menu;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"live capture in no deck, with close",
       f.card(testing::capturePin(), true, f.deck),
       {f.t("detail.showSourceWindow"), f.t("cardMenu.relocate"), f.t("menu.repick"), "—", decks.menuJoin() + " ▸",
        decks.menuDock(), f.t("menu.freeze"), "—", keepOnTop, opacity, clickThrough, "—", f.t("menu.refresh") + " ▸",
        f.t("menu.changeAlert") + " ▸", f.t("menu.autoHideSource"), "—", f.t("common.close")}},
      {"live capture of a fixed region, without a deck context",
       f.card(testing::capturePin("Notes", "com.example.notes", "Shopping", TargetSpec::fixedRegion({10, 10, 50, 50}))),
       {f.t("detail.showSourceWindow"), f.t("cardMenu.relocate"), f.t("menu.repick"), "—", f.t("menu.freeze"), "—",
        keepOnTop, opacity, clickThrough, "—", f.t("menu.refresh") + " ▸", f.t("menu.changeAlert") + " ▸",
        f.t("menu.follow") + " ▸", f.t("menu.autoHideSource")}},
      {"live web, collapsed",
       f.card(web),
       {f.t("cardMenu.expand"), f.t("menu.reloadPage"), f.t("cardMenu.relocate"), browser, "—", f.t("menu.freeze"), "—",
        keepOnTop, opacity, clickThrough, "—", f.t("menu.webDisplay") + " ▸", f.t("cardMenu.signInAndSource") + " ▸"}},
      {"live web of large content, expanded",
       f.card(largeWebPin(), false, std::nullopt, true),
       {f.t("cardMenu.collapse"), f.t("menu.reloadPage"), f.t("cardMenu.relocate"), browser, "—", f.t("menu.freeze"),
        "—", keepOnTop, opacity, clickThrough, "—", f.t("menu.webDisplay") + " ▸", f.t("menu.desktopLayout"),
        f.t("cardMenu.signInAndSource") + " ▸"}},
      {"frozen capture in no deck, with close",
       f.card(frozen(testing::capturePin()), true, f.deck),
       {f.t("menu.unfreeze"), f.t("menu.copyImage"), "—", decks.menuJoin() + " ▸", decks.menuDock(), "—", keepOnTop,
        opacity, clickThrough, "—", "# " + L10n::Freeze(f.l10n).frozenAt("03-08 00:01"), "—", f.t("common.close")}},
      {"frozen web",
       f.card(frozen(web)),
       {f.t("menu.unfreeze"), browser, f.t("menu.copyImage"), "—", keepOnTop, opacity, clickThrough, "—",
        "# " + L10n::Freeze(f.l10n).frozenAt("03-08 00:01")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(*c.menu), c.lines);
    EXPECT_TRUE(enablingIsOffEverywhere(*c.menu));
  }
}

TEST(CardMenu, ASourceThatCannotComeToFrontIsDisabledWithItsReason) {
  CardFixture f;
  const auto unavailable = PinOperationAvailability::widgetOnDesktop();
  const auto menu = f.card(testing::capturePin(), false, std::nullopt, false, operations(unavailable));
  const auto& items = menu->items();
  EXPECT_FALSE(items[0]->isEnabled);
  EXPECT_EQ(items[0]->toolTip, f.t("operation.widgetOnDesktop"));
  EXPECT_TRUE(items[1]->isEnabled) << "relocate";
  EXPECT_TRUE(items[2]->isEnabled) << "repick";

  const auto allowed = f.card(testing::capturePin());
  EXPECT_TRUE(allowed->items()[0]->isEnabled);
  EXPECT_EQ(allowed->items()[0]->toolTip, "");
}

TEST(CardMenu, TheSignInSubmenuHoldsTheThreeSessionEntries) {
  CardFixture f;
  const auto menu = f.card(testing::webPin("https://example.com/a", "Chrome"));
  const auto* session = findItem(*menu, f.t("cardMenu.signInAndSource"));
  ASSERT_TRUE(session && (*session)->submenu);
  EXPECT_FALSE((*session)->action) << "the submenu item has no action of its own";
  const auto& items = (*session)->submenu->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->title, L10n::Menu(f.l10n).resyncSession(f.l10n.embedded("Chrome")));
  EXPECT_EQ(items[1]->title, f.t("menu.isolateSession"));
  EXPECT_EQ(items[2]->title, f.t("menu.fallbackToCapture"));
}

TEST(CardMenu, ItemsSendTheirActionsAndOpenInBrowserCallsItsOwnRoutine) {
  CardFixture f;
  const PinSpec web = testing::webPin("https://example.com/a", "Chrome");
  const auto menu = f.card(web, true, f.deck);
  const auto choose = [&](const std::string& title) {
    const auto* item = findItem(*menu, title);
    ASSERT_TRUE(item) << title;
    (*item)->action();
  };
  choose(f.t("cardMenu.expand"));
  choose(f.t("menu.reloadPage"));
  choose(f.t("cardMenu.relocate"));
  choose(PinMenu(f.l10n).openWebInBrowserTitle(*web.content.web()));
  choose(L10n::Deck(f.l10n).menuDock());
  choose(f.t("menu.freeze"));
  choose(f.t("common.close"));
  std::vector<PinAction::Kind> kinds;
  for (const auto& action : f.sent) kinds.push_back(action.kind());
  EXPECT_EQ(kinds, (std::vector<PinAction::Kind>{PinAction::Kind::toggleExpandWeb, PinAction::Kind::reloadWeb,
                                                  PinAction::Kind::relocate, PinAction::Kind::dockToEdge,
                                                  PinAction::Kind::freeze, PinAction::Kind::close}));
  EXPECT_EQ(f.browserOpenings, 1);

  const auto frozenMenu = f.card(frozen(testing::capturePin()));
  f.sent.clear();
  frozenMenu->items()[0]->action();
  frozenMenu->items()[1]->action();
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[0].kind(), PinAction::Kind::unfreeze);
  EXPECT_EQ(f.sent[1].kind(), PinAction::Kind::copyFrozenImage);
}

}  // namespace
}  // namespace zelvora
