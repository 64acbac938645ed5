// SnapshotCapture::Dependencies::live: the engine's outside operations bound to the window server,
// the occlusion checks and one window snapshotter made for the window.
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/WindowSnapshotter.hpp"

namespace zelvora {

namespace {
using namespace desktop::WindowListOption;

runtime::Async<ImageRef> captureWith(std::shared_ptr<WindowSnapshotter> snapshotter, Rect region, bool resetFilter) {
  if (resetFilter) snapshotter->resetFilter();
  co_return co_await snapshotter->capture(region);
}
}  // namespace

SnapshotCapture::Dependencies SnapshotCapture::Dependencies::live(const CaptureServices& services, std::uint32_t windowID) {
  Dependencies live;
  auto* capture = services.screenCapture;
  const auto* occlusion = services.occlusion;
  const auto* directory = services.directory;
  auto* env = services.env;
  live.hasPermission = [capture] { return capture->hasScreenCapturePermission(); };
  live.windowInfo = [directory](std::uint32_t id) -> std::optional<AppWindow> {
    for (auto& window : directory->list(includingWindow, id)) {
      if (window.id == id) return std::move(window);
    }
    return std::nullopt;
  };
  live.windowExists = [occlusion](std::uint32_t id) { return occlusion->windowExists(id); };
  live.isFullyCovered = [occlusion](std::uint32_t id, Rect frame) { return occlusion->isFullyCovered(id, frame); };
  auto snapshotter = std::make_shared<WindowSnapshotter>(*capture, windowID);
  live.captureImage = [snapshotter](Rect region, bool resetFilter) { return captureWith(snapshotter, region, resetFilter); };
  live.wallNow = [env] { return env->wallNow(); };
  return live;
}

}  // namespace zelvora
