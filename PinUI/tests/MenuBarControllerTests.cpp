#include "PinUI/MenuBarController.hpp"

#include <gtest/gtest.h>

#include <map>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Model/Canvas.hpp"
#include "Platform/UI/testing/MenuLines.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using ui::testing::menuLines;
using ui::testing::UiTestEnvironment;
using Modifiers = Hotkey::Modifiers;

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;

DisplaySpec display(bool clickThrough = false) { return DisplaySpec(Point{0, 0}, 1.0, Opacity::full, true, clickThrough); }

PinSpec capturePin(std::string title, std::optional<std::string> bundleID = std::string("com.example.notes")) {
  SourceIdentity source(std::move(bundleID), "Notes", std::string("Shopping"), Size{800, 600}, 42u);
  return PinSpec(PinID(Uuid::random()), Date{}, std::move(title), std::move(source), TargetSpec::window(), display(),
                 false);
}

PinSpec webPin(std::string title) {
  WebPinSpec web;
  web.url = "https://example.com";
  return PinSpec(PinID(Uuid::random()), Date{}, std::move(title), display(), std::move(web));
}

PinSpec inDeck(PinSpec spec, const PinDeck& deck) {
  spec.deckID = deck.id;
  return spec;
}

PinDeck deck(std::optional<std::string> name, DeckMode mode = DeckMode::pinned()) {
  return PinDeck{PinDeckID(Uuid::random()), std::move(name), std::move(mode), std::nullopt, std::nullopt, Date{}};
}

// The colour a picture fills with: the dot's.
std::optional<ui::Color> fillColor(const ui::ImageRef& image) {
  if (!image || !image->drawingHandler) return std::nullopt;
  ui::Canvas canvas;
  image->drawingHandler(canvas, Rect{0, 0, 7, 7});
  for (const auto& operation : canvas.operations()) {
    if (const auto* fill = std::get_if<ui::FillOp>(&operation)) return fill->color;
  }
  return std::nullopt;
}

// Providers that answer what the test puts in them and count how often each is read.
struct Providers {
  std::vector<MenuBarController::Pin> pins;
  std::vector<MenuBarController::Deck> decks;
  CapabilityTable capabilities;
  bool pinsHidden = false;
  bool hideInScreenshots = false;
  std::optional<bool> hasClickThrough;  // none: the provider stays unset
  std::optional<Hotkey> hotkey;
  std::map<std::string, int> reads;

  void install(MenuBarController& controller) {
    controller.pinsProvider = [this] { return ++reads["pins"], pins; };
    controller.decksProvider = [this] { return ++reads["decks"], decks; };
    controller.pinCapabilitiesProvider = [this] { return ++reads["capabilities"], capabilities; };
    controller.pinsHiddenProvider = [this] { return ++reads["hidden"], pinsHidden; };
    controller.hidePinsInScreenshotsProvider = [this] { return ++reads["screenshots"], hideInScreenshots; };
    controller.startPickingHotkeyProvider = [this] { return ++reads["hotkey"], hotkey; };
    controller.deckMenuProvider = [this](const PinDeck& deck) {
      ++reads["deckMenu"];
      return std::make_shared<ui::Menu>(deck.name.value_or("?"));
    };
    if (hasClickThrough) {
      controller.hasClickThroughPinsProvider = [this] { return ++reads["clickThrough"], *hasClickThrough; };
    }
  }
};

// A status menu over the test interface, with English texts that can switch language.
struct MenuFixture {
  MenuFixture() {
    test.symbols().add(pinSymbolNames());
    controller = MenuBarController::make(test.ui(), l10n, "UTC");
  }

  // The user clicks the status item; nothing is chosen.
  std::vector<std::string> open() {
    controller->statusItem()->open();
    return menuLines(*controller->menu());
  }
  std::shared_ptr<ui::MenuItem> item(const std::string& title) const { return controller->menu()->item(title); }
  std::string text(std::string_view key) const { return l10n.string(key); }
  ui::Color color(const ui::UiColor& token) { return token.resolved(test.ui().colorContext()); }

  UiTestEnvironment test;
  std::string language = "en";
  L10n l10n{kSourceBundle, [this] { return LanguageInputs{std::nullopt, std::vector<std::string>{language}, {}}; },
            nullptr};
  std::shared_ptr<MenuBarController> controller;
  Providers providers;
};

class MenuBarControllerTest : public ::testing::Test, public MenuFixture {};

TEST_F(MenuBarControllerTest, TheStatusItemShowsThePinSymbolAndFillsItWhilePicking) {
  const auto& item = *controller->statusItem();
  EXPECT_EQ(item.imageName(), "pin");
  EXPECT_TRUE(item.isTemplateImage());
  EXPECT_EQ(item.accessibilityTitle(), "Zelvora");
  EXPECT_EQ(item.menu(), controller->menu());
  EXPECT_FALSE(controller->menu()->autoenablesItems);
  controller->setPicking(true);
  EXPECT_EQ(item.imageName(), "pin.fill");
  controller->setPicking(false);
  EXPECT_EQ(item.imageName(), "pin");

  // A symbol set without the pin leaves the item without an image.
  UiTestEnvironment bare;
  auto withoutSymbols = MenuBarController::make(bare.ui(), l10n, "UTC");
  EXPECT_EQ(withoutSymbols->statusItem()->imageName(), "");
}

TEST_F(MenuBarControllerTest, TheMenuIsBuiltFromTheProvidersAtEachOpening) {
  const std::string start = text("hotkey.action.startPicking");
  const std::string hide = text("menuBar.hideAllPins");
  const std::string screenshots = text("settings.hideInScreenshots.title");
  const std::string manager = text("menuBar.openManager");
  const std::string settings = text("menuBar.openSettings");
  const std::string quit = text("menuBar.quit");
  struct Case {
    const char* what;
    std::function<void(MenuFixture&)> arrange;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no pins and no decks", [](MenuFixture&) {},
       {start, hide, screenshots, "—", manager, settings, "—", quit}},
      {"updates can be checked",
       [](MenuFixture& t) { t.controller->onCheckForUpdates = [] {}; },
       {start, hide, screenshots, "—", manager, settings, text("menuBar.checkForUpdates"), "—", quit}},
      {"all pins hidden: the toggle reads show, the pins are still listed",
       [](MenuFixture& t) {
         t.providers.pinsHidden = true;
         t.providers.pins = {{capturePin("Notes"), PinState::live}, {webPin("Weather"), PinState::live}};
       },
       {start, text("menuBar.showAllPins"), screenshots, "—", "# " + L10n::MenuBar(l10n).pinsHeader(2), "Notes",
        "Weather", "—", manager, settings, "—", quit}},
  };
  for (const auto& [what, arrange, expected] : cases) {
    MenuFixture fresh;
    fresh.providers.install(*fresh.controller);
    arrange(fresh);
    EXPECT_EQ(fresh.open(), expected) << what;
  }
}

TEST_F(MenuBarControllerTest, EachProviderIsReadOncePerOpening) {
  const PinDeck listed = deck("Work");
  providers.decks = {{listed, 1, StatusIndicator::live}};
  providers.pins = {{inDeck(capturePin("Mail"), listed), PinState::live}, {capturePin("Notes"), PinState::live}};
  providers.hasClickThrough = false;
  providers.install(*controller);
  open();
  open();
  const std::map<std::string, int> expected = {{"pins", 2},   {"decks", 2},       {"capabilities", 2},
                                               {"hidden", 2}, {"screenshots", 2}, {"hotkey", 2},
                                               {"deckMenu", 2}, {"clickThrough", 2}};
  EXPECT_EQ(providers.reads, expected);
}

TEST_F(MenuBarControllerTest, TheClickThroughItemShowsWhenAPinLetsClicksThrough) {
  const std::string clickThrough = text("menuBar.disableAllClickThrough");
  providers.pins = {{capturePin("Notes"), PinState::live}};
  providers.install(*controller);
  open();
  EXPECT_EQ(item(clickThrough), nullptr) << "no pin lets clicks through";
  providers.pins.front().spec.display.clickThrough = true;
  open();
  EXPECT_NE(item(clickThrough), nullptr) << "the pins decide at the next opening while the provider is unset";

  // A set provider decides alone.
  controller->hasClickThroughPinsProvider = [] { return false; };
  open();
  EXPECT_EQ(item(clickThrough), nullptr);
  providers.pins.clear();
  controller->hasClickThroughPinsProvider = [] { return true; };
  open();
  EXPECT_NE(item(clickThrough), nullptr);
}

TEST_F(MenuBarControllerTest, TheStartPickingHotkeyBecomesTheItemsKeyEquivalentOnlyForALetterOrDigit) {
  struct Case {
    const char* what;
    std::optional<Hotkey> hotkey;
    std::string key;
    std::uint32_t mask;
  };
  const Modifiers optionCommand{Modifiers::option, Modifiers::command};
  const std::vector<Case> cases = {
      {"⌥⌘P", Hotkey{35, optionCommand}, "p", ui::ModifierFlag::option | ui::ModifierFlag::command},
      {"⌃⇧1", Hotkey{18, Modifiers{Modifiers::control, Modifiers::shift}}, "1",
       ui::ModifierFlag::control | ui::ModifierFlag::shift},
      {"F5", Hotkey{96, optionCommand}, "", 0},
      {"an arrow", Hotkey{123, optionCommand}, "", 0},
      {"Space", Hotkey{49, optionCommand}, "", 0},
      {"a keypad key", Hotkey{83, optionCommand}, "", 0},
      {"no hotkey", std::nullopt, "", 0},
  };
  providers.install(*controller);
  for (const auto& [what, hotkey, key, mask] : cases) {
    providers.hotkey = hotkey;
    open();
    const auto start = item(text("hotkey.action.startPicking"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->keyEquivalent, key) << what;
    EXPECT_EQ(start->keyEquivalentModifierMask, mask) << what;
  }
}

TEST_F(MenuBarControllerTest, DeckItemsShowTheirDotSummaryAndSubmenu) {
  const L10n::Deck texts(l10n);
  const PinDeck hidden = deck("Hidden", DeckMode::hidden());
  const PinDeck docked = deck("Docked", DeckMode::docked(DockPlacement(DockEdge::right, 0.3)));
  const PinDeck anonymous = deck(std::nullopt);
  providers.decks = {{hidden, 2, StatusIndicator::lost}, {docked, 1, StatusIndicator::stale},
                     {anonymous, 3, StatusIndicator::live}};
  providers.install(*controller);
  for (const bool subtitles : {true, false}) {
    controller->menu()->supportsSubtitles = subtitles;
    const auto shown = open();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.begin() + 8),
              (std::vector<std::string>{"—", "# " + texts.menuBarHeader(), "Hidden", "Docked", ""}));
    struct Expected {
      std::size_t index;
      ui::UiColor dot;
      std::string summary;
      std::string submenu;
    };
    const std::vector<Expected> expected = {
        {5, PinNSColor::neutral(), texts.summary(2, texts.stateHidden()), "Hidden"},  // neutral although lost
        {6, PinNSColor::stale(), texts.summary(1, texts.stateDocked()), "Docked"},
        {7, PinNSColor::live(), texts.summary(3, texts.statePinned()), "?"},
    };
    for (const auto& [index, dot, summary, submenu] : expected) {
      const auto& deckItem = *controller->menu()->items()[index];
      EXPECT_EQ(fillColor(deckItem.image), color(dot)) << index;
      EXPECT_EQ(deckItem.subtitle, subtitles ? summary : "") << index;
      EXPECT_EQ(deckItem.toolTip, subtitles ? "" : summary) << index;
      ASSERT_NE(deckItem.submenu, nullptr);
      EXPECT_EQ(deckItem.submenu->title(), submenu);
      EXPECT_FALSE(deckItem.action) << "a deck acts through its submenu only";
    }
  }
  controller->deckMenuProvider = nullptr;
  open();
  EXPECT_EQ(controller->menu()->items()[5]->submenu, nullptr);
}

TEST_F(MenuBarControllerTest, PinsOfListedDecksAreCountedUnderTheirDeckOnly) {
  const PinDeck listed = deck("Work");
  const PinDeck unlisted = deck(std::nullopt);
  const std::vector<std::string> head = {text("hotkey.action.startPicking"), text("menuBar.hideAllPins"),
                                         text("settings.hideInScreenshots.title")};
  const std::vector<std::string> tail = {"—", text("menuBar.openManager"), text("menuBar.openSettings"), "—",
                                         text("menuBar.quit")};
  auto menu = [&](std::vector<std::string> middle) {
    std::vector<std::string> all = head;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  providers.decks = {{listed, 2, StatusIndicator::live}};
  providers.pins = {{inDeck(capturePin("Mail"), listed), PinState::live},
                    {capturePin("Notes"), PinState::live},
                    {inDeck(capturePin("Chat"), unlisted), PinState::live},
                    {inDeck(webPin("Weather"), listed), PinState::live}};
  providers.install(*controller);
  EXPECT_EQ(open(), menu({"—", "# " + text("deck.menuBar.header"), "Work", "—",
                          "# " + L10n::Deck(l10n).menuBarOtherPins(2), "Notes", "Chat"}));

  providers.pins = {{inDeck(capturePin("Mail"), listed), PinState::live}};
  EXPECT_EQ(open(), menu({"—", "# " + text("deck.menuBar.header"), "Work"})) << "no pins section at all";
}

TEST_F(MenuBarControllerTest, PinItemsShowTheirStateAvailabilityAndFrozenTime) {
  const L10n::PinState stale(l10n);
  PinSpec frozen = capturePin("Frozen");
  frozen.frozen = FrozenSnapshot{Size{100, 80}, Date::fromSecondsSince1970(1772928060)};  // 2026-03-08 00:01 UTC
  struct Case {
    const char* what;
    MenuBarController::Pin pin;
    bool enabled;
    std::string toolTip;
    std::optional<ui::UiColor> dot;  // none: the frozen badge
  };
  const std::vector<Case> cases = {
      {"a frozen pin, whatever its state", {frozen, PinState::sourceLost}, true,
       L10n::Freeze(l10n).frozenAt("03-08 00:01"), std::nullopt},
      {"a desktop widget", {capturePin("Widget", std::string("com.apple.notificationcenterui")), PinState::live}, false,
       text("operation.widgetOnDesktop"), PinNSColor::live()},
      {"a web pin asking for a login", {webPin("Mail"), PinState::needsLogin}, true, stale.staleNeedsLogin(),
       PinNSColor::stale()},
      {"a live capture pin", {capturePin("Live"), PinState::live}, true, "", PinNSColor::live()},
      {"a capture pin whose source was lost", {capturePin("Lost"), PinState::sourceLost}, true,
       stale.staleSourceLost(), PinNSColor::lost()},
      {"an empty title", {capturePin(""), PinState::binding}, true, "", PinNSColor::neutral()},
  };
  for (const auto& entry : cases) providers.pins.push_back(entry.pin);
  providers.install(*controller);
  open();
  const auto& items = controller->menu()->items();
  ASSERT_EQ(items.size(), 5 + cases.size() + 5);
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const auto& [what, pin, enabled, toolTip, dot] = cases[index];
    const auto& shown = *items[5 + index];
    EXPECT_EQ(shown.title, pin.spec.title) << what;
    EXPECT_EQ(controller->menu()->isItemEnabled(shown), enabled) << what;
    EXPECT_EQ(shown.toolTip, toolTip) << what;
    ASSERT_NE(shown.image, nullptr) << what;
    if (dot) {
      EXPECT_EQ(fillColor(shown.image), color(*dot)) << what;
    } else {
      EXPECT_TRUE(shown.image->isTemplate) << what;
      EXPECT_EQ(shown.image->name, "snowflake") << what;
    }
  }
}

TEST_F(MenuBarControllerTest, AChoiceRunsTheCallbackReadWhenChosen) {
  const MenuBarController::Pin notes{capturePin("Notes"), PinState::live};
  providers.pins = {notes};
  providers.install(*controller);
  std::vector<std::string> calls;
  auto choose = [&](const std::string& title) {
    test.drivers().chooseInNextMenu({title});
    return controller->statusItem()->open();
  };

  // Set while the menu is open, after it was built.
  test.drivers().onNextMenu([&](ui::MenuSession& session, ui::testing::SessionClock&) {
    controller->onOpenManager = [&] { calls.push_back("manager"); };
    session.choose({text("menuBar.openManager")});
  });
  controller->statusItem()->open();
  EXPECT_TRUE(choose(text("menuBar.openSettings"))) << "chosen although its callback is unset";

  controller->onSelectPin = [&](const PinID& id) { calls.push_back(id == notes.spec.id ? "notes" : "another pin"); };
  controller->onQuit = [&] { calls.push_back("quit"); };
  controller->onToggleHidePinsInScreenshots = [&] { calls.push_back("screenshots"); };
  choose("Notes");
  choose(text("settings.hideInScreenshots.title"));
  choose(text("menuBar.quit"));
  EXPECT_EQ(calls, (std::vector<std::string>{"manager", "notes", "screenshots", "quit"}));

  // An item outlives its controller and then does nothing.
  const auto quit = item(text("menuBar.quit"));
  controller.reset();
  quit->action();
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(MenuBarControllerTest, ALanguageChangeShowsAtTheNextOpening) {
  open();
  const std::string english = text("menuBar.quit");
  EXPECT_NE(item(english), nullptr);
  language = "zh-Hans";
  open();
  EXPECT_EQ(l10n.language(), "zh-Hans");
  EXPECT_NE(text("menuBar.quit"), english);
  EXPECT_NE(item(text("menuBar.quit")), nullptr);
}

TEST_F(MenuBarControllerTest, ClearingWebDataIsConfirmedOnlyByTheClearButton) {
  ASSERT_FALSE(test.ui().windows().appIsActive());
  test.drivers().answerNextAlert(0);
  EXPECT_TRUE(MenuBarController::confirmClearWebData(test.ui(), l10n));
  EXPECT_TRUE(test.ui().windows().appIsActive());
  test.drivers().answerNextAlert(1);
  EXPECT_FALSE(MenuBarController::confirmClearWebData(test.ui(), l10n));

  const ui::AlertSpec& shown = test.drivers().alertsShown().front();
  EXPECT_EQ(shown.message, text("menuBar.clearWebData.title"));
  EXPECT_EQ(shown.informative, text("menuBar.clearWebData.message"));
  EXPECT_EQ(shown.buttons, (std::vector<std::string>{text("settings.webData.clear"), text("common.cancel")}));
}

}  // namespace
}  // namespace zelvora
