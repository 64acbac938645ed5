// PendingNeighbours: inert stand-ins for the parts of the application the shell will drive once
// they exist: the manager window, the extension guide, the deck
// presenter, the extension controller and the web sessions. Each does nothing and
// answers neutral values; the shell calls them where it will call the real ones, and each is
// replaced by its part when that lands. Main actor only.
#pragma once

#include <functional>

#include "PinUI/ManagerPage.hpp"

namespace zelvora {

// The manager window: never shown.
struct InertManagerWindow {
  void show(ManagerPage /*page*/) {}
  void restoreAfterPicking() {}
  void configure() {}
};

// The deck presenter: no deck is shown.
struct InertDeckPresenter {
  void configure() {}
};

// The browser-extension controller with its install guide and pin tip.
struct InertExtensionController {
  void refresh() {}
  void stopGuide() {}
  void dismissTip() {}
};

struct PendingNeighbours {
  InertManagerWindow manager;
  InertDeckPresenter decks;
  InertExtensionController chromeExtension;
};

}  // namespace zelvora
