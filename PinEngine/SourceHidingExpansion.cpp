// Ending an expansion in place: the window goes back onto the stage while one of its pins still
// wants it hidden, else back to where it belongs.
#include "PinEngine/SourceHidingManager.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

runtime::Async<void> SourceHidingManager::collapseExpanded(std::uint32_t windowID, bool yieldFocus) {
  co_await waitUntilIdle(windowID);
  ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->pins.empty() || isStopped_ || window->placement.expanded() == nullptr) co_return;
  const std::int32_t pid = window->window.pid;
  if (window->unconfirmedHide) {
    (void)co_await revealToOriginalOrigin(windowID, window->hasAutoHidePin());
  } else if (window->hasAutoHidePin()) {
    co_await hideIfNeeded(windowID, true);
  } else {
    const auto generation = beginOperation(windowID);
    if (!generation) co_return;
    window = entry(windowID);
    window->moving = true;
    managedDidChange();
    const AppWindow moving = window->window;
    const Point originalOrigin = window->placement.expanded()->originalOrigin;
    const std::optional<Rect> reached = co_await moveAndVerify(moving, originalOrigin);
    if (!reached) {
      // The window stays expanded and Escape stays registered.
      endOperation(*generation, windowID);
      co_return;
    }
    if ((window = entry(windowID)) != nullptr) {
      window->window.frame = *reached;
      window->placement = Placement{};
      managedDidChange();
      finishExpansion(windowID);
    }
    endOperation(*generation, windowID);
  }
  if (yieldFocus) co_await manipulator_->yieldFrontmost(pid);
}

}  // namespace zelvora
