// WindowCapture::Dependencies::live: the engine's outside operations bound to the window server,
// the occlusion checks and the capture service.
#include "PinSystem/WindowCapture.hpp"

namespace zelvora {

namespace {
using namespace desktop::WindowListOption;

runtime::Async<ImageRef> noWindowSnapshot(Rect, bool) { co_return nullptr; }
}  // namespace

WindowCapture::Dependencies WindowCapture::Dependencies::live(const CaptureServices& services, std::uint32_t windowID) {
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
  live.sameProcessExposure = [occlusion](std::uint32_t id, std::int32_t pid, Rect rect) {
    return occlusion->sameProcessDisplayExposure(id, pid, rect);
  };
  live.inspectTick = [occlusion, directory](std::uint32_t id, std::int32_t pid, Rect region) {
    return occlusion->inspectLiveTick(*directory, id, pid, region);
  };
  // Single-window pictures come with the window snapshotter; until it is bound none is taken, and
  // each attempt counts as a failed snapshot.
  (void)windowID;
  live.captureWindowSnapshot = noWindowSnapshot;
  live.now = [env] { return env->now(); };
  live.startBackgroundTimer = true;
  return live;
}

}  // namespace zelvora
