// The stage audit: while something is hidden, a periodic pass moves foreign windows off the stage
// and strayed or overlapping hidden windows to fresh slots. The pass itself comes with the audit;
// until then nothing is scheduled.
#include "PinEngine/SourceHidingManager.hpp"

namespace zelvora {

void SourceHidingManager::scheduleStageAuditIfNeeded() {}

}  // namespace zelvora
