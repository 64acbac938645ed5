// The coordinator's capture settings of running pins and the refinements runtimes report.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::apply(const CaptureRefinement& refinement, const PinID& id, int token) {
  (void)refinement;
  (void)id;
  (void)token;
}

}  // namespace zelvora
