// The deck presenter over fake pin windows on the manual clock, for the presenter's tests: windows
// listed in the order they were added, every hidden-pin report, mode change and origin move kept.
// Test thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PinUI/DeckPresenter.hpp"
#include "PinUI/tests/DeckTestSupport.hpp"
#include "PinUI/tests/FakeDeckPinWindow.hpp"

namespace zelvora::testing {

using Calls = std::vector<std::string>;

inline DeckMode dockedAt(DockEdge edge, double ratio = 0.4) { return DeckMode::docked(DockPlacement(edge, ratio)); }

struct PresenterFixture : testing::DeckFixture {
  PresenterFixture() {
    presenter.windows = [this] { return entries; };
    presenter.memberInfo = [this](const PinID& pin) -> std::optional<DeckMemberInfo> {
      const auto found = infos.find(pin);
      if (found == infos.end()) return std::nullopt;
      return found->second;
    };
    presenter.onHiddenPinsChanged = [this](const std::set<PinID>& pins) { reports.push_back(pins); };
    presenter.onSetMode = [this](const PinDeckID& deck, const DeckMode& mode) { modes.emplace_back(deck, mode); };
    presenter.onMoveMembers = [this](const std::map<PinID, Point>& topLefts) { moves.push_back(topLefts); };
  }

  PinID addWindow(const std::string& title, Point topLeft, Size size = {200, 150}) {
    const PinID pin(Uuid::random());
    auto window = std::make_shared<FakeDeckPinWindow>(topLeft, size);
    entries.push_back({pin, window});
    fakes.emplace(pin, window);
    infos.emplace(pin, DeckMemberInfo{title, "com.example." + title, PinState::live, false});
    icons.cached.emplace("com.example." + title, testing::appIcon(title));  // no lookups to wait for
    return pin;
  }
  FakeDeckPinWindow& window(const PinID& pin) { return *fakes.at(pin); }
  Calls calls(const PinID& pin) { return window(pin).takeCalls(); }
  void forgetCalls() {
    for (auto& entry : fakes) entry.second->takeCalls();
  }
  bool noCalls() {
    for (auto& entry : fakes) {
      if (!entry.second->calls.empty()) return false;
    }
    return true;
  }
  DeckHandlePanel* handle(const PinDeck& deck) {
    const auto found = presenter.handles().find(deck.id);
    return found == presenter.handles().end() ? nullptr : found->second.get();
  }
  void update(std::vector<PinDeck> decks, std::map<PinID, PinDeckID> membership) {
    presenter.update(std::move(decks), membership);
  }

  std::vector<DeckPinWindowEntry> entries;
  std::map<PinID, std::shared_ptr<FakeDeckPinWindow>> fakes;
  std::map<PinID, DeckMemberInfo> infos;
  std::vector<std::set<PinID>> reports;
  std::vector<std::pair<PinDeckID, DeckMode>> modes;
  std::vector<std::map<PinID, Point>> moves;
  DeckPresenter presenter{test.ui(), l10n, icons};
};

}  // namespace zelvora::testing
