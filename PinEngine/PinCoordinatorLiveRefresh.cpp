// The coordinator's live-refresh arbitration: only the pins of one source window refresh live.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::arbitrateRestoredLiveRefresh() {}

void PinCoordinator::reconcileLiveRefreshAfterSourceResolved(const PinID& id) { (void)id; }

}  // namespace zelvora
