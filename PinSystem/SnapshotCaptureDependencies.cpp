// SnapshotCapture::Dependencies::live: the engine's outside operations bound to the window server,
// the occlusion checks, one window snapshotter made for the window and its window streams.
#include "PinSystem/SCWindowStream.hpp"
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/CaptureLiveBindings.hpp"
#include "PinSystem/WindowSnapshotter.hpp"

namespace zelvora {

namespace {

runtime::Async<Result<std::shared_ptr<WindowStreamHandle>, WindowStreamFailure>> openWindowStream(
    CaptureServices services, std::uint32_t windowID, Rect region, WindowStreamEventHandler onEvent) {
  auto starting = SCWindowStream::start(services, windowID, region, SnapshotCapture::stageFrameInterval, std::move(onEvent));
  auto started = co_await std::move(starting);
  if (!started) co_return make_unexpected(started.error());
  co_return std::shared_ptr<WindowStreamHandle>(std::move(*started));
}
}  // namespace

SnapshotCapture::Dependencies SnapshotCapture::Dependencies::live(const CaptureServices& services, std::uint32_t windowID) {
  Dependencies live;
  auto* capture = services.screenCapture;
  const auto* occlusion = services.occlusion;
  const auto* directory = services.directory;
  auto* env = services.env;
  live.hasPermission = [capture] { return capture->hasScreenCapturePermission(); };
  live.windowInfo = [directory](std::uint32_t id) { return liveBindings::listedWindow(*directory, id); };
  live.windowExists = [occlusion](std::uint32_t id) { return occlusion->windowExists(id); };
  live.isFullyCovered = [occlusion](std::uint32_t id, Rect frame) { return occlusion->isFullyCovered(id, frame); };
  auto snapshotter = std::make_shared<WindowSnapshotter>(*capture, windowID);
  live.captureImage = [snapshotter](Rect region, bool resetFilter) { return liveBindings::snapshot(snapshotter, region, resetFilter); };
  live.wallNow = [env] { return env->wallNow(); };
  live.env = env;
  live.log = services.log;
  live.makeWindowStream = [services, windowID](Rect region, WindowStreamEventHandler onEvent) {
    return openWindowStream(services, windowID, region, std::move(onEvent));
  };
  live.isSharingBadgeVisible = liveBindings::sharingBadgeVisibility(directory, windowID);
  return live;
}

}  // namespace zelvora
