// The coordinator's decks.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::pruneEmptyDecks(std::optional<std::vector<PinDeckID>> candidates) { (void)candidates; }

}  // namespace zelvora
