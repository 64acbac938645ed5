// The coordinator's frozen pins: removing the images no frozen pin names any more.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::pruneOrphanFrozenSnapshots() {
  // An unknown pin may still be frozen: only a coordinator that knows every pin may delete.
  if (!knowsAllPins()) return;
  std::unordered_set<PinID> keep = committedFrozenPins_;
  keep.merge(frozenPins(allSpecs()));
  frozenSnapshots_.pruneOrphans(keep);
}

}  // namespace zelvora
