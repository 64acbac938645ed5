// Small pins and decks for the manager's tests. Test thread only.
#pragma once

#include <optional>
#include <string>

#include "PinCore/AppWindow.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinSpec.hpp"

namespace zelvora::testing {

inline DisplaySpec plainDisplay() { return DisplaySpec(Point{0, 0}, 1.0, Opacity::full, true); }

inline PinSpec capturePin(std::string appName = "Notes", std::optional<std::string> bundleID = "com.example.notes",
                          std::optional<std::string> windowTitle = std::string("Shopping"),
                          TargetSpec target = TargetSpec::window()) {
  SourceIdentity source(std::move(bundleID), std::move(appName), std::move(windowTitle), Size{800, 600}, 42u);
  return PinSpec(PinID(Uuid::random()), Date{}, "pin", std::move(source), std::move(target), plainDisplay(), false);
}

inline PinSpec desktopWidgetPin(std::optional<std::string> windowTitle = std::nullopt) {
  return capturePin("Weather", AppWindow::desktopWidgetBundleID, std::move(windowTitle));
}

inline PinSpec webPin(std::string url, std::optional<std::string> browserName = std::nullopt) {
  WebPinSpec web;
  web.url = std::move(url);
  web.browserName = std::move(browserName);
  return PinSpec(PinID(Uuid::random()), Date{}, "page", plainDisplay(), std::move(web));
}

inline PinDeck deck(std::optional<std::string> name, DeckMode mode = DeckMode::pinned()) {
  return PinDeck{PinDeckID(Uuid::random()), std::move(name), std::move(mode), std::nullopt, std::nullopt, Date{}};
}

inline PinSpec inDeck(PinSpec spec, const PinDeckID& deckID) {
  spec.deckID = deckID;
  return spec;
}

}  // namespace zelvora::testing
