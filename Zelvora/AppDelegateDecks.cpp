// The application delegate's decks: the deck presenter's questions and decisions answered, the
// presenter kept in step with the coordinator's decks, the deck commands of the deck menus and the
// manager, the deck actions of the pins' card menus, joining a deck (naming an anonymous one
// first), docking at the nearest edge, the status menu's deck rows and the manager's deck actions.
// Every callback handed out holds the delegate weakly and does nothing, or answers a neutral value,
// once it is gone.
#include <algorithm>
#include <utility>

#include "PinUI/DeckGeometry.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/NearestDock.hpp"

namespace zelvora {

// --- Wiring ---

void AppDelegate::configureDecks() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto& decks = deckPorts();
  DeckPresenterHandlers presenter;
  presenter.memberInfo = [weak](const PinID& pin) -> std::optional<DeckPresenter::MemberInfo> {
    auto self = weak.lock();
    return self ? self->deckMemberInfo(pin) : std::nullopt;
  };
  presenter.popsOnChange = [weak] {
    auto self = weak.lock();
    return self && self->deckPorts().deckPopsOnChange();
  };
  presenter.onSetMode = [weak](const PinDeckID& deck, const DeckMode& mode) {
    if (auto self = weak.lock()) self->deckPorts().setDeckMode(deck, mode);
  };
  presenter.onMoveMembers = [weak](const std::map<PinID, Point>& topLefts) {
    if (auto self = weak.lock()) self->deckPorts().setOrigins(topLefts);
  };
  presenter.onDrop = [weak](const PinID& pin, const DeckPresenter::DropAction& drop) {
    if (auto self = weak.lock()) self->handleDrop(pin, drop);
  };
  presenter.onHiddenPinsChanged = [weak](const std::set<PinID>& pins) {
    if (auto self = weak.lock()) self->deckPorts().setHiddenPins(pins);
  };
  presenter.menuForDeck = [weak](const PinDeckID& id) -> std::shared_ptr<ui::Menu> {
    auto self = weak.lock();
    if (!self) return nullptr;
    const auto deck = self->deckPorts().deck(id);
    return deck ? self->deckMenu(*deck) : nullptr;
  };
  decks.connectDeckPresenter(std::move(presenter));
  auto& windows = pinWindowPorts();
  windows.setDecksHiddenFromScreenshots(windows.hidePinsInScreenshotsPreference());
  decks.onDeckHotkeyPress([weak](const PinDeckID& deck) {
    if (auto self = weak.lock()) self->deckPorts().toggleDeck(deck);
  });
  decks.connectStatusMenuDecks({
      .decks =
          [weak] {
            auto self = weak.lock();
            return self ? self->statusMenuDecks() : std::vector<MenuBarController::Deck>{};
          },
      .deckMenu = [weak](const PinDeck& deck) -> std::shared_ptr<ui::Menu> {
        auto self = weak.lock();
        return self ? self->deckMenu(deck) : nullptr;
      },
  });
  // The stored decks' hotkeys work from launch.
  decks.syncDeckHotkeys(windows.allDecks());
}

std::shared_ptr<ui::Menu> AppDelegate::deckMenu(const PinDeck& deck) {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  return deckPorts().deckMenu(deck, [weak, id = deck.id](const DeckCommand& command) {
    if (auto self = weak.lock()) self->performDeckCommand(command, id);
  });
}

std::optional<DeckPresenter::MemberInfo> AppDelegate::deckMemberInfo(const PinID& pin) {
  const auto spec = pinWindowPorts().spec(pin);
  if (!spec) return std::nullopt;
  DeckPresenter::MemberInfo info;
  info.title = spec->title;
  if (const auto* capture = spec->capture()) {
    info.bundleID = capture->source.bundleID;
  } else if (const auto* web = spec->webPin()) {
    info.bundleID = web->browserBundleID;
  }
  if (const auto known = pinStates_.find(pin); known != pinStates_.end()) info.state = known->second;
  info.isFrozen = spec->isFrozen();
  return info;
}

std::vector<MenuBarController::Deck> AppDelegate::statusMenuDecks() {
  std::vector<MenuBarController::Deck> rows;
  for (auto& deck : pinWindowPorts().allDecks()) {
    if (deck.isAnonymous()) continue;
    const auto members = deckPorts().members(deck.id);
    // live < neutral < stale < lost: the greatest is the worst.
    StatusIndicator worst = StatusIndicator::live;
    for (const auto& pin : members) {
      if (const auto known = pinStates_.find(pin); known != pinStates_.end()) {
        worst = std::max(worst, indicator(known->second));
      }
    }
    rows.push_back({std::move(deck), static_cast<std::int64_t>(members.size()), worst});
  }
  return rows;
}

DeckMenuContext AppDelegate::deckMenuContext(const PinID& pin) {
  std::vector<DeckMenuContext::Offer> offers;
  for (auto& deck : pinWindowPorts().allDecks()) {
    if (deck.isAnonymous()) continue;
    const auto count = static_cast<std::int64_t>(deckPorts().members(deck.id).size());
    offers.push_back({std::move(deck), count});
  }
  return DeckMenuContext(deckPorts().deckContaining(pin), std::move(offers));
}

// --- The presenter in step with the coordinator ---

void AppDelegate::syncDecks() {
  std::map<PinID, PinDeckID> membership;
  for (const auto& spec : ports_->allSpecs()) {
    if (spec.deckID) membership.emplace(spec.id, *spec.deckID);
  }
  deckPorts().updateDeckPresenter(pinWindowPorts().allDecks(), membership);
}

void AppDelegate::isDraggingTo(const PinID& pin, const Rect& frame) { deckPorts().pinDragging(pin, frame); }

bool AppDelegate::shouldConsumeDragEnding(const PinID& pin) { return deckPorts().pinDragEnded(pin); }

void AppDelegate::hoverChanged(const PinID& pin, bool inside) { deckPorts().pinHover(pin, inside); }

void AppDelegate::toolbarFrameChanged(const PinID& pin, const std::optional<Rect>& frame) {
  deckPorts().pinToolbarChanged(pin, frame);
}

void AppDelegate::handleDrop(const PinID& pin, const DeckPresenter::DropAction& drop) {
  if (const auto* deck = drop.joinedDeck()) {
    join(pin, *deck);
  } else if (const auto* placement = std::get_if<DockPlacement>(&drop.target)) {
    deckPorts().dock(pin, *placement);
  }
}

// --- Deck commands ---

void AppDelegate::performDeckCommand(const DeckCommand& command, const PinDeckID& id) {
  auto& decks = deckPorts();
  const auto deck = decks.deck(id);
  if (!deck) return;
  if (const auto* setMode = command.as<DeckCommand::SetMode>()) {
    decks.setDeckMode(id, setMode->mode);
  } else if (command.as<DeckCommand::Rename>()) {
    const auto name = decks.askDeckName(
        {"deck.renamePrompt.title", std::nullopt, {}, deck->name.value_or(""), "deck.renamePrompt.save"});
    if (name && !name->empty()) decks.renameDeck(id, *name);
  } else if (command.as<DeckCommand::EditHotkey>()) {
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    decks.editDeckHotkey(deck->name.value_or(""), deck->hotkey,
                         [weak, id](std::optional<Hotkey> hotkey) -> std::optional<std::string> {
                           auto self = weak.lock();
                           return self ? self->recordDeckHotkey(id, hotkey) : std::nullopt;
                         });
  } else {
    // Pins shown out of a collapsed deck stay where the user last saw them.
    const auto shown = decks.shownTopLefts(decks.members(id));
    if (!shown.empty()) decks.setOrigins(shown);
    decks.dissolveDeck(id);
  }
}

std::optional<std::string> AppDelegate::recordDeckHotkey(const PinDeckID& deck, const std::optional<Hotkey>& hotkey) {
  auto& decks = deckPorts();
  if (auto refused = decks.registerDeckHotkey(hotkey, deck, pinWindowPorts().allDecks())) return refused;
  decks.setDeckHotkey(deck, hotkey);
  return std::nullopt;
}

// --- A pin's deck actions ---

void AppDelegate::handleDeckAction(const PinID& pin, const PinAction& action) {
  auto& decks = deckPorts();
  using Kind = PinAction::Kind;
  switch (action.kind()) {
    case Kind::joinDeck:
      join(pin, action.as<PinAction::JoinDeck>()->deck);
      break;
    case Kind::createDeck: {
      const auto spec = pinWindowPorts().spec(pin);
      if (!spec) break;
      const auto name =
          decks.askDeckName({"deck.newPrompt.title", "deck.newPrompt.message", {spec->title}, "", "deck.newPrompt.create"});
      if (name && !name->empty()) decks.createDeck(*name, {pin});
      break;
    }
    case Kind::leaveDeck: {
      const auto shown = decks.shownTopLefts({pin});
      if (!shown.empty()) decks.setOrigins(shown);
      decks.leaveDeck(pin);
      break;
    }
    case Kind::dockToEdge: {
      const auto window = pinWindows_.find(pin);
      if (window == pinWindows_.end()) break;
      if (const auto placement = nearestDock(window->second->frame(), usableScreenVisibleFrames())) {
        decks.dock(pin, *placement);
      }
      break;
    }
    case Kind::pinDeckHere:
      if (const auto deck = decks.deckContaining(pin)) decks.pinDeckHere(deck->id);
      break;
    default:
      break;
  }
}

void AppDelegate::join(const PinID& pin, const PinDeckID& id) {
  auto& decks = deckPorts();
  auto& windows = pinWindowPorts();
  const auto deck = decks.deck(id);
  const auto spec = windows.spec(pin);
  if (!deck || !spec) return;
  // Already a member: joining again would only move the pin below itself.
  if (spec->deckID == id) return;
  std::optional<std::string> name;
  if (deck->isAnonymous()) {
    const auto members = decks.members(id);
    std::string other;
    if (!members.empty()) {
      if (const auto first = windows.spec(members.front())) other = first->title;
    }
    name = decks.askDeckName(
        {"deck.newPrompt.title", "deck.newPrompt.withOther", {other, spec->title}, "", "deck.newPrompt.create"});
    if (!name || name->empty()) return;
  }
  // Just below the deck's lowest member, aligned with its leftmost edge.
  std::optional<Rect> united;
  for (const auto& member : decks.members(id)) {
    const auto window = pinWindows_.find(member);
    if (window == pinWindows_.end()) continue;
    const Rect frame = window->second->pinnedFrame();
    united = united ? united->unionWith(frame) : frame;
  }
  if (united) {
    const Point origin{united->minX(), united->minY() - DeckGeometry::gap};
    windows.updatePin(pin, [origin](PinSpec& joining) { joining.display.setOrigin(origin); });
  }
  decks.joinDeck(pin, id, name);
}

// --- The manager's deck actions ---

void AppDelegate::addDeckActions(ManagerActions& actions) {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  actions.deckCommand = [weak](PinDeckID deck, const DeckCommand& command) {
    if (auto self = weak.lock()) self->performDeckCommand(command, deck);
  };
  actions.setDeckHotkey = [weak](PinDeckID deck, std::optional<Hotkey> hotkey) -> ManagerActions::HotkeyResult {
    auto self = weak.lock();
    return self ? self->recordDeckHotkey(deck, hotkey) : std::nullopt;
  };
  actions.moveToDeck = [weak](PinID pin, std::optional<PinDeckID> deck) {
    auto self = weak.lock();
    if (!self) return;
    if (deck) {
      self->join(pin, *deck);
    } else {
      self->handleDeckAction(pin, PinAction::leaveDeck());
    }
  };
  actions.createDeck = [weak](PinID pin) {
    if (auto self = weak.lock()) self->handleDeckAction(pin, PinAction::createDeck());
  };
  // The choice is stored, and shown, also once the delegate is gone.
  const std::weak_ptr<AppShellPorts> shell = ports_;
  actions.setDeckPopsOnChange = [shell](bool pops) {
    auto ports = shell.lock();
    if (!ports) return;
    ports->deckPorts().storeDeckPopsOnChange(pops);
    ports->deckPorts().setManagerDeckPopsOnChange(pops);
  };
  deckPorts().setManagerDeckPopsOnChange(deckPorts().deckPopsOnChange());
}

}  // namespace zelvora
