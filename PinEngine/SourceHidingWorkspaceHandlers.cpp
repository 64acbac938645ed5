// The handlers of workspace events and the take-over of system hiding. Switching applications,
// Dock clicks, terminations and the system's own hiding are answered by the workspace handling and
// the take-over; until those are in place an event is consumed without an effect.
#include "PinEngine/SourceHidingManager.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

runtime::Async<void> SourceHidingManager::handleAppActivated(std::int32_t, bool) { co_return; }

runtime::Async<void> SourceHidingManager::takeOverAppHidden(std::int32_t) { co_return; }

runtime::Async<void> SourceHidingManager::handleWindowMinimized(std::int32_t, std::optional<std::uint32_t>) { co_return; }

runtime::Async<void> SourceHidingManager::handleDockIconClicked(std::int32_t) { co_return; }

runtime::Async<void> SourceHidingManager::handleAppTerminated(std::int32_t) { co_return; }

runtime::Async<void> SourceHidingManager::tryTakeOverWindow(std::uint32_t, bool) { co_return; }

}  // namespace zelvora
