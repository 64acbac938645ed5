// What one simulated stream holds: its filter (of a display or of one window) and configuration,
// its output and queue, whether it runs, and the calls it answered. Internal to the simulated desktop; used under the
// capture state's lock.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>

#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/RepeatingTimer.hpp"

namespace zelvora::desktop {

struct SimDisplayStream::Inner {
  ContentFilter filter;
  // Set for a window stream, which shows this window alone and ignores `filter`.
  std::optional<WindowFilter> windowFilter;
  // A running window stream's process, whose sharing badge it keeps on screen.
  std::optional<std::int32_t> badgeOwner;
  // A window stream's last complete picture, against which the next one finds what changed.
  std::shared_ptr<const PixelImage> lastPicture;
  StreamConfiguration configuration;
  std::weak_ptr<StreamDelegate> delegate;
  std::weak_ptr<StreamOutput> output;
  std::optional<runtime::Executor> queue;
  bool running = false;
  bool stopped = false;
  std::size_t configurationChanges = 0;
  std::unique_ptr<runtime::RepeatingTimer> frameTimer;
  // Still used for this many frames after a change.
  std::optional<StreamConfiguration> oldConfiguration;
  int oldFramesLeft = 0;
  std::size_t framesDelivered = 0;
  std::map<SimStreamCall, std::size_t> counts;
};

}  // namespace zelvora::desktop
