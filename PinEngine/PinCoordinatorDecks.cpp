// The coordinator's decks: the deck list and each pin's membership (its spec's deckID), every deck
// operation, the pruning of decks left without members (only while every stored pin is known),
// and the deck archive, loaded on first use, never overwritten unread, and retried after failed
// writes.
#include <algorithm>

#include "PinEngine/DeckName.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

// --- Queries ---

std::optional<PinDeck> PinCoordinator::deck(const PinDeckID& id) const {
  auto found = std::find_if(decks_.begin(), decks_.end(), [&](const PinDeck& listed) { return listed.id == id; });
  if (found == decks_.end()) return std::nullopt;
  return *found;
}

std::optional<PinDeck> PinCoordinator::deck(const PinID& containing) const {
  const PinSession* pinSession = session(containing);
  if (pinSession == nullptr || !pinSession->spec.deckID) return std::nullopt;
  return deck(*pinSession->spec.deckID);
}

std::vector<PinID> PinCoordinator::members(const PinDeckID& of) const {
  std::vector<PinID> ids;
  for (const PinSpec& spec : allSpecs()) {
    if (spec.deckID == of) ids.push_back(spec.id);
  }
  return ids;
}

PinDeck* PinCoordinator::listedDeck(const PinDeckID& id) {
  auto found = std::find_if(decks_.begin(), decks_.end(), [&](const PinDeck& listed) { return listed.id == id; });
  return found == decks_.end() ? nullptr : &*found;
}

// --- Operations ---

PinDeckID PinCoordinator::createDeck(const std::string& name, const std::vector<PinID>& pins) {
  loadDecksIfNeeded();
  const PinDeckID id(Uuid::random());
  decks_.push_back(PinDeck{id, normalizedDeckName(name, maximumDeckNameLength), DeckMode::pinned(), std::nullopt,
                           std::nullopt, now()});
  assign(pins, id);
  return id;
}

void PinCoordinator::joinDeck(const PinID& pin, const PinDeckID& id, const std::optional<std::string>& nameIfAnonymous) {
  PinDeck* listed = listedDeck(id);
  if (listed == nullptr) return;
  const PinSession* pinSession = session(pin);
  if (pinSession == nullptr || pinSession->spec.deckID == id) return;
  if (listed->isAnonymous()) {
    if (!nameIfAnonymous) return;
    std::string name = normalizedDeckName(*nameIfAnonymous, maximumDeckNameLength);
    if (name.empty()) return;
    listed->name = std::move(name);
  }
  assign({pin}, id);
}

void PinCoordinator::leaveDeck(const PinID& pin) {
  PinSession* pinSession = session(pin);
  if (pinSession == nullptr || !pinSession->spec.deckID) return;
  const PinDeckID left = *pinSession->spec.deckID;
  pinSession->spec.deckID.reset();
  saveStep();
  pruneEmptyDecks(std::unordered_set<PinDeckID>{left});
  deckSaveStep();
}

void PinCoordinator::dissolveDeck(const PinDeckID& id) {
  const std::vector<PinID> formerMembers = members(id);
  if (listedDeck(id) == nullptr) return;
  updateMany(formerMembers, [](PinSpec& spec) { spec.deckID.reset(); });
  std::erase_if(decks_, [&](const PinDeck& listed) { return listed.id == id; });
  deckSaveStep();
}

void PinCoordinator::renameDeck(const PinDeckID& id, const std::string& name) {
  std::string normalized = normalizedDeckName(name, maximumDeckNameLength);
  if (normalized.empty()) return;
  PinDeck* listed = listedDeck(id);
  if (listed == nullptr || listed->name == normalized) return;
  listed->name = std::move(normalized);
  deckSaveStep();
}

void PinCoordinator::setDeckHotkey(const PinDeckID& id, std::optional<Hotkey> hotkey) {
  PinDeck* listed = listedDeck(id);
  if (listed == nullptr || listed->hotkey == hotkey) return;
  listed->hotkey = hotkey;
  deckSaveStep();
}

void PinCoordinator::setDeckMode(const PinDeckID& id, DeckMode mode) {
  PinDeck* listed = listedDeck(id);
  if (listed == nullptr || listed->mode == mode) return;
  if (listed->mode != DeckMode::pinned()) listed->lastCollapsedMode = listed->mode;
  listed->mode = std::move(mode);
  deckSaveStep();
}

void PinCoordinator::toggleDeck(const PinDeckID& id) {
  const PinDeck* listed = listedDeck(id);
  if (listed == nullptr) return;
  if (listed->mode == DeckMode::pinned()) {
    setDeckMode(id, listed->lastCollapsedMode.value_or(DeckMode::hidden()));
  } else {
    setDeckMode(id, DeckMode::pinned());
  }
}

std::optional<PinDeckID> PinCoordinator::dock(const PinID& pin, DockPlacement placement) {
  if (session(pin) == nullptr) return std::nullopt;
  loadDecksIfNeeded();
  std::optional<PinDeckID> id;
  if (auto containing = deck(pin)) {
    id = containing->id;
  } else {
    // While decks.json is unread, the deck a pin names may be in it: giving the pin a new deck
    // would lose its membership once the file is read. The failed load was reported just now.
    if (!decksLoaded_ && session(pin)->spec.deckID) return std::nullopt;
    id = PinDeckID(Uuid::random());
    decks_.push_back(PinDeck{*id, std::nullopt, DeckMode::pinned(), std::nullopt, std::nullopt, now()});
    update(pin, [&id](PinSpec& spec) { spec.deckID = *id; });
  }
  setDeckMode(*id, DeckMode::docked(placement));
  deckSaveStep();
  return id;
}

void PinCoordinator::setOrigins(const std::unordered_map<PinID, Point>& origins) {
  std::vector<PinID> ids;
  for (const PinID& id : order_) {
    if (origins.contains(id)) ids.push_back(id);
  }
  updateMany(ids, [&origins](PinSpec& spec) { spec.display.setOrigin(origins.at(spec.id)); });
}

void PinCoordinator::updateMany(const std::vector<PinID>& ids, const std::function<void(PinSpec&)>& edit) {
  bool changed = false;
  for (const PinID& id : ids) {
    PinSession* pinSession = session(id);
    if (pinSession == nullptr) continue;
    PinSpec edited = pinSession->spec;
    edit(edited);
    if (edited == pinSession->spec) continue;
    pinSession->spec = std::move(edited);
    changed = true;
  }
  if (changed) saveStep();
}

void PinCoordinator::assign(const std::vector<PinID>& pins, const PinDeckID& to) {
  std::unordered_set<PinDeckID> previous;
  for (const PinID& pin : pins) {
    const PinSession* pinSession = session(pin);
    if (pinSession != nullptr && pinSession->spec.deckID && *pinSession->spec.deckID != to) {
      previous.insert(*pinSession->spec.deckID);
    }
  }
  updateMany(pins, [&to](PinSpec& spec) { spec.deckID = to; });
  pruneEmptyDecks(std::move(previous));
  deckSaveStep();
}

void PinCoordinator::pruneEmptyDecks(std::optional<std::unordered_set<PinDeckID>> candidates) {
  // While some stored pin may be unknown, a deck that looks empty may still have members.
  if (!decksLoaded_ || !knowsAllPins()) return;
  std::unordered_set<PinDeckID> used;
  for (const auto& [id, pinSession] : sessions_) {
    if (pinSession.spec.deckID) used.insert(*pinSession.spec.deckID);
  }
  const std::size_t before = decks_.size();
  std::erase_if(decks_, [&](const PinDeck& listed) {
    const bool isCandidate = !candidates || candidates->contains(listed.id);
    return isCandidate && !used.contains(listed.id);
  });
  if (decks_.size() != before) deckSaveStep();
}

// --- The deck archive ---

void PinCoordinator::deckSaveStep() {
  loadDecksIfNeeded();
  if (!writeDecks()) scheduleDecksRetry();
  if (onDecksChanged) onDecksChanged(decks_);
}

void PinCoordinator::loadDecksIfNeeded() {
  if (decksLoaded_) return;
  auto loaded = deckStore_.load();
  if (!loaded) {
    logError("读看板存档失败：" + loaded.error().description);
    if (onPersistError) onPersistError(loaded.error());
    return;
  }
  std::vector<PinDeck> merged = std::move(*loaded);
  for (const PinDeck& inMemory : decks_) {
    const bool stored = std::any_of(merged.begin(), merged.end(), [&](const PinDeck& listed) { return listed.id == inMemory.id; });
    if (!stored) merged.push_back(inMemory);
  }
  decks_ = std::move(merged);
  decksLoaded_ = true;
}

bool PinCoordinator::writeDecks() {
  if (!decksLoaded_) {
    // The unread file may hold decks this list was built without.
    decksWritePending_ = true;
    return false;
  }
  if (auto saved = deckStore_.save(decks_); !saved) {
    decksWritePending_ = true;
    logError("保存看板失败：" + saved.error().description);
    if (onPersistError) onPersistError(saved.error());
    return false;
  }
  decksWritePending_ = false;
  return true;
}

void PinCoordinator::scheduleDecksRetry() {
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  deckRetries_.start([weak] {
    auto self = weak.lock();
    if (!self || !self->decksWritePending_) return true;
    self->loadDecksIfNeeded();
    return self->writeDecks();
  });
}

}  // namespace zelvora
