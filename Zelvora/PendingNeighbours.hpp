// PendingNeighbours: inert stand-ins for the parts of the application the shell will drive once
// they exist: the deck presenter's configuration at launch. Each does nothing and answers neutral
// values; the shell calls them where it will call the real ones, and each is replaced by its part
// when that lands. Main actor only.
#pragma once

namespace zelvora {

// The deck presenter: no deck is shown.
struct InertDeckPresenter {
  void configure() {}
};

struct PendingNeighbours {
  InertDeckPresenter decks;
};

}  // namespace zelvora
