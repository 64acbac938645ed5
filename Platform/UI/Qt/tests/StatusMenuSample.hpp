// What the status-menu tests over Qt show: a hidden named deck with one member, a free capture pin
// and a free desktop-widget pin, the screenshot preference on and the start-picking hotkey ⌥⌘P, with
// a count of the menu's openings (each reads the pins once). Test thread only.
#pragma once

#include <string>
#include <vector>

#include "PinUI/MenuBarController.hpp"

namespace zelvora::ui::qt::testing {

struct StatusMenuSample {
  std::string deckName = "Work";
  std::string widgetTitle = "Clock";
  PinDeck deck{PinDeckID(Uuid::random()), deckName, DeckMode::hidden(), std::nullopt, std::nullopt, Date{}};
  std::vector<MenuBarController::Pin> pins = {
      {member(capture("Mail", "com.example.mail")), PinState::live},
      {capture("Notes", "com.example.notes"), PinState::live},
      {capture(widgetTitle, "com.apple.notificationcenterui"), PinState::live},
  };
  int openings = 0;

  void install(MenuBarController& controller) {
    controller.pinsProvider = [this] { return ++openings, pins; };
    controller.decksProvider = [this] {
      return std::vector<MenuBarController::Deck>{{deck, 1, StatusIndicator::live}};
    };
    controller.hidePinsInScreenshotsProvider = [] { return true; };
    controller.startPickingHotkeyProvider = [] { return std::optional<Hotkey>(Hotkey::startPicking); };
  }

  static PinSpec capture(std::string title, std::string bundleID) {
    SourceIdentity source(std::move(bundleID), "Source", std::nullopt, Size{800, 600}, std::nullopt);
    return PinSpec(PinID(Uuid::random()), Date{}, std::move(title), std::move(source), TargetSpec::window(),
                   DisplaySpec(Point{0, 0}, 1.0, Opacity::full, true), false);
  }
  PinSpec member(PinSpec spec) const {
    spec.deckID = deck.id;
    return spec;
  }
};

}  // namespace zelvora::ui::qt::testing
