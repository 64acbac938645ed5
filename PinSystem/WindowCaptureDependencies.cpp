// WindowCapture::Dependencies::live: the engine's outside operations bound to the window server,
// the occlusion checks and the capture service.
#include "PinSystem/WindowCapture.hpp"

#include "PinSystem/CaptureLiveBindings.hpp"
#include "PinSystem/WindowSnapshotter.hpp"

namespace zelvora {

WindowCapture::Dependencies WindowCapture::Dependencies::live(const CaptureServices& services, std::uint32_t windowID) {
  Dependencies live;
  auto* capture = services.screenCapture;
  const auto* occlusion = services.occlusion;
  const auto* directory = services.directory;
  auto* env = services.env;
  live.hasPermission = [capture] { return capture->hasScreenCapturePermission(); };
  live.windowInfo = [directory](std::uint32_t id) { return liveBindings::listedWindow(*directory, id); };
  live.windowExists = [occlusion](std::uint32_t id) { return occlusion->windowExists(id); };
  live.isFullyCovered = [occlusion](std::uint32_t id, Rect frame) { return occlusion->isFullyCovered(id, frame); };
  live.sameProcessExposure = [occlusion](std::uint32_t id, std::int32_t pid, Rect rect) {
    return occlusion->sameProcessDisplayExposure(id, pid, rect);
  };
  live.inspectTick = [occlusion, directory](std::uint32_t id, std::int32_t pid, Rect region) {
    return occlusion->inspectLiveTick(*directory, id, pid, region);
  };
  auto snapshotter = std::make_shared<WindowSnapshotter>(*capture, windowID);
  live.captureWindowSnapshot = [snapshotter](Rect region, bool resetFilter) {
    return liveBindings::snapshot(snapshotter, region, resetFilter);
  };
  live.now = [env] { return env->now(); };
  live.startBackgroundTimer = true;
  return live;
}

}  // namespace zelvora
