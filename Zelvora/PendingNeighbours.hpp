// PendingNeighbours: inert stand-ins for the parts of the application the shell will drive once
// they exist: the extension guide, the deck
// presenter, the extension controller and the web sessions. Each does nothing and
// answers neutral values; the shell calls them where it will call the real ones, and each is
// replaced by its part when that lands. Main actor only.
#pragma once

#include <functional>


namespace zelvora {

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
  InertDeckPresenter decks;
  InertExtensionController chromeExtension;
};

}  // namespace zelvora
