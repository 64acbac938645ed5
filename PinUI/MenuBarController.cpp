#include "PinUI/MenuBarController.hpp"

#include <algorithm>

#include "PinCore/PinOperations.hpp"
#include "PinUI/DeckMenu.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/OperationReason.hpp"
#include "PinUI/PinStatusDotImage.hpp"
#include "PinUI/StaleMessage.hpp"

namespace zelvora {
namespace {

constexpr const char* kAccessibilityTitle = "Zelvora";

bool isHidden(const DeckMode& mode) { return std::holds_alternative<DeckMode::Hidden>(mode.value()); }

}  // namespace

std::shared_ptr<MenuBarController> MenuBarController::make(ui::UiContext& ui, L10n& l10n,
                                                           std::string_view frozenTimeZone) {
  auto controller = std::make_shared<MenuBarController>(Passkey{}, ui, l10n, frozenTimeZone);
  controller->item_->menuWillOpen = [weak = std::weak_ptr<MenuBarController>(controller)](ui::Menu& menu) {
    if (auto self = weak.lock()) self->menuNeedsUpdate(menu);
  };
  return controller;
}

MenuBarController::MenuBarController(Passkey, ui::UiContext& ui, L10n& l10n, std::string_view frozenTimeZone)
    : ui_(ui),
      l10n_(l10n),
      frozenTimes_(frozenTimeZone.empty() ? std::make_unique<FrozenTimeFormat>()
                                          : std::make_unique<FrozenTimeFormat>(frozenTimeZone)),
      item_(ui.makeStatusItem()),
      menu_(std::make_shared<ui::Menu>()) {
  // Items are enabled unless the rebuild disables them.
  menu_->autoenablesItems = false;
  item_->setMenu(menu_);
  item_->setAccessibilityTitle(kAccessibilityTitle);
  setSymbol("pin");
}

void MenuBarController::setPicking(bool picking) { setSymbol(picking ? "pin.fill" : "pin"); }

void MenuBarController::setSymbol(const char* name) {
  // A symbol the set cannot draw leaves the item without an image.
  const bool known = ui_.symbols().image(name, ui::SymbolConfiguration{}).has_value();
  item_->setImage(known ? name : "", true);
}

std::shared_ptr<ui::MenuItem> MenuBarController::makeItem(std::string title,
                                                          std::function<void(MenuBarController&)> call) {
  return ui::MenuItem::make(std::move(title), [weak = weak_from_this(), call = std::move(call)] {
    if (auto self = weak.lock()) call(*self);
  });
}

std::shared_ptr<ui::MenuItem> MenuBarController::makeItem(std::string title,
                                                          std::function<void()> MenuBarController::*callback) {
  return makeItem(std::move(title), [callback](MenuBarController& self) {
    // A copy: the callback may replace itself while it runs.
    if (auto call = self.*callback) call();
  });
}

void MenuBarController::menuNeedsUpdate(ui::Menu& menu) {
  // A change of interface language since the last opening reaches every text below.
  l10n_.reload();
  menu.removeAllItems();
  const L10n::MenuBar texts(l10n_);

  addStartPicking(menu);
  const bool pinsHidden = pinsHiddenProvider && pinsHiddenProvider();
  menu.addItem(makeItem(pinsHidden ? texts.showAllPins() : texts.hideAllPins(), &MenuBarController::onToggleAllPins));

  const std::vector<Pin> pins = pinsProvider ? pinsProvider() : std::vector<Pin>{};
  const bool clickThrough = hasClickThroughPinsProvider
                                ? hasClickThroughPinsProvider()
                                : std::any_of(pins.begin(), pins.end(), [](const Pin& pin) {
                                    return pin.spec.display.clickThrough;
                                  });
  if (clickThrough) {
    menu.addItem(makeItem(texts.disableAllClickThrough(), &MenuBarController::onDisableAllClickThrough));
  }

  auto screenshots = makeItem(L10n::Settings(l10n_).hideInScreenshotsTitle(),
                              &MenuBarController::onToggleHidePinsInScreenshots);
  const bool hideInScreenshots = hidePinsInScreenshotsProvider && hidePinsInScreenshotsProvider();
  screenshots->state = hideInScreenshots ? ui::MenuItemState::on : ui::MenuItemState::off;
  menu.addItem(screenshots);

  const std::vector<Deck> decks = decksProvider ? decksProvider() : std::vector<Deck>{};
  addDecks(menu, decks);
  addPins(menu, pins, decks);
  addFooter(menu);
}

void MenuBarController::addStartPicking(ui::Menu& menu) {
  auto item = makeItem(title(HotkeyAction::startPicking, l10n_), &MenuBarController::onStartPicking);
  const std::optional<Hotkey> hotkey = startPickingHotkeyProvider ? startPickingHotkeyProvider() : std::nullopt;
  showKeyEquivalent(*item, hotkey);
  menu.addItem(item);
}

void MenuBarController::addDecks(ui::Menu& menu, const std::vector<Deck>& decks) {
  if (decks.empty()) return;
  menu.addItem(ui::MenuItem::separator());
  menu.addItem(ui::MenuItem::sectionHeader(L10n::Deck(l10n_).menuBarHeader()));
  for (const Deck& entry : decks) menu.addItem(deckItem(entry, menu.supportsSubtitles));
}

std::shared_ptr<ui::MenuItem> MenuBarController::deckItem(const Deck& entry, bool subtitles) {
  const L10n::Deck texts(l10n_);
  // A deck's item has no action of its own: its submenu carries the deck's commands.
  auto item = ui::MenuItem::make(entry.deck.name.value_or(""));
  // A hidden deck shows nothing on screen, so nothing of it can look troubled.
  const StatusIndicator dot = isHidden(entry.deck.mode) ? StatusIndicator::neutral : entry.indicator;
  item->image = PinStatusDotImage::make(dot, PinMetrics::statusDotMedium, ui_.colorContext());
  std::string summary = texts.summary(entry.count, stateTitle(entry.deck.mode, l10n_));
  if (subtitles) {
    item->subtitle = std::move(summary);
  } else {
    item->toolTip = std::move(summary);
  }
  if (deckMenuProvider) item->submenu = deckMenuProvider(entry.deck);
  return item;
}

void MenuBarController::addPins(ui::Menu& menu, const std::vector<Pin>& pins, const std::vector<Deck>& decks) {
  // Pins of a listed deck are counted under its item; the rest (free pins, and pins of decks the
  // provider left out) are listed here.
  std::vector<const Pin*> listed;
  for (const Pin& pin : pins) {
    const bool underDeck = pin.spec.deckID && std::any_of(decks.begin(), decks.end(), [&](const Deck& entry) {
                             return entry.deck.id == *pin.spec.deckID;
                           });
    if (!underDeck) listed.push_back(&pin);
  }
  if (listed.empty()) return;
  menu.addItem(ui::MenuItem::separator());
  const auto count = static_cast<std::int64_t>(listed.size());
  menu.addItem(ui::MenuItem::sectionHeader(decks.empty() ? L10n::MenuBar(l10n_).pinsHeader(count)
                                                         : L10n::Deck(l10n_).menuBarOtherPins(count)));
  const CapabilityTable capabilities = pinCapabilitiesProvider ? pinCapabilitiesProvider() : CapabilityTable{};
  for (const Pin* pin : listed) menu.addItem(pinItem(*pin, capabilities));
}

std::shared_ptr<ui::MenuItem> MenuBarController::pinItem(const Pin& entry, const CapabilityTable& capabilities) {
  const PinSpec& spec = entry.spec;
  auto item = makeItem(spec.title, [id = spec.id](MenuBarController& self) {
    if (auto select = self.onSelectPin) select(id);
  });
  if (spec.frozen) {
    if (auto badge = PinStatusDotImage::makeFrozen(ui_.symbols())) item->image = *badge;
    item->toolTip = L10n::Freeze(l10n_).frozenAt(frozenTimes_->full(spec.frozen->frozenAt));
    return item;
  }
  item->image = PinStatusDotImage::make(indicator(entry.state), PinMetrics::statusDotMedium, ui_.colorContext());
  const PinOperationAvailability availability = PinOperations(spec.content, capabilities).bringSourceToFront;
  item->isEnabled = spec.webPin() != nullptr || availability.isAllowed();
  if (auto why = reason(availability, l10n_)) {
    item->toolTip = std::move(*why);
  } else if (auto stale = staleMessage(entry.state, l10n_)) {
    item->toolTip = std::move(*stale);
  }
  return item;
}

void MenuBarController::addFooter(ui::Menu& menu) {
  const L10n::MenuBar texts(l10n_);
  menu.addItem(ui::MenuItem::separator());
  menu.addItem(makeItem(texts.openManager(), &MenuBarController::onOpenManager));
  menu.addItem(makeItem(texts.openSettings(), &MenuBarController::onOpenSettings));
  if (onCheckForUpdates) menu.addItem(makeItem(texts.checkForUpdates(), &MenuBarController::onCheckForUpdates));
  menu.addItem(ui::MenuItem::separator());
  menu.addItem(makeItem(texts.quit(), &MenuBarController::onQuit));
}

bool MenuBarController::confirmClearWebData(ui::UiContext& ui, const L10n& l10n) {
  const L10n::MenuBar texts(l10n);
  ui::AlertSpec spec;
  spec.message = texts.clearWebDataTitle();
  spec.informative = texts.clearWebDataMessage();
  spec.buttons = {L10n::Settings(l10n).webDataClear(), L10n::Common(l10n).cancel()};
  // The alert comes to the front even while another application is active.
  ui.windows().setAppActive(true);
  return ui.alerts().runModal(spec).response == ui::alertFirstButtonReturn;
}

}  // namespace zelvora
