// What the Pins page's tests share: the interface on the manual clock, the English texts, the icon
// cache over the simulated desktop, a manager model whose actions write what they were called
// with into `calls`, and the page shown in a host of a given size. Test thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/DeckCommand.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/PinListView.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/UI/testing/FakeFileIcons.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

inline std::string describe(const std::optional<PinDeckID>& deck) { return deck ? deck->description() : "none"; }

inline std::string describe(const DeckCommand& command) {
  if (const auto* mode = command.as<DeckCommand::SetMode>()) {
    const auto placement = mode->mode.dockPlacement();
    if (placement) {
      return "setMode(docked " + std::string(rawValue(placement->edge)) + " " + std::to_string(placement->yRatio()).substr(0, 4) + ")";
    }
    return std::holds_alternative<DeckMode::Hidden>(mode->mode.value()) ? "setMode(hidden)" : "setMode(pinned)";
  }
  if (command.as<DeckCommand::Rename>()) return "rename";
  if (command.as<DeckCommand::EditHotkey>()) return "editHotkey";
  return "dissolve";
}

class PinsPageFixture {
 public:
  PinsPageFixture() {
    test.symbols().add(pinSymbolNames());
    ManagerActions actions;
    actions.startPicking = [this] { calls.push_back("startPicking"); };
    actions.showPin = [this](PinID pin) { calls.push_back("showPin " + pin.description()); };
    actions.perform = [this](PinID pin, const PinAction& action) {
      calls.push_back(std::string(action.kind() == PinAction::Kind::unfreeze ? "unfreeze " : "perform ") + pin.description());
    };
    actions.moveToDeck = [this](PinID pin, std::optional<PinDeckID> deck) {
      calls.push_back("moveToDeck " + pin.description() + " " + describe(deck));
    };
    actions.deckCommand = [this](PinDeckID deck, const DeckCommand& command) {
      calls.push_back(describe(command) + " " + deck.description());
    };
    model.setActions(std::move(actions));
  }
  ~PinsPageFixture() {
    host.reset();
    test.runUntilIdle();
  }

  // Shows the page in a host offering `size`.
  void show(Size size) {
    host = test.ui().makeDeclarativeHost([this](const ui::DeclarativeEnvironment& environment) { return page.body(environment); },
                                         size.width);
    host->setSize(size);
    test.runUntilIdle();
  }

  // Writes the rows as the application does and lets the page render.
  void setRows(const std::vector<PinSpec>& specs) {
    std::vector<PinRow> rows;
    for (const PinSpec& spec : specs) rows.emplace_back(spec, false);
    model.setRows(std::move(rows));
    test.runUntilIdle();
  }

  const ui::LaidOutNode* laid(const std::string& id) const { return host->layout().find(id); }

  ui::testing::UiTestEnvironment test;
  desktop::Sim desktop{1};
  ui::testing::FakeFileIcons fileIcons;
  AppIconCache icons{test.ui(), desktop, fileIcons};
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
  FrozenTimeFormat times{"UTC"};
  ManagerModel model{test.ui().observation(), l10n};
  PinListView page{test.ui(), model, l10n, icons, times};
  std::unique_ptr<ui::DeclarativeHost> host;
  std::vector<std::string> calls;
};

}  // namespace zelvora::testing
