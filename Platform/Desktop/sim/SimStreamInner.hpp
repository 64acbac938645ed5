// What one simulated display stream holds: its filter and configuration, its output and queue,
// whether it runs, and the calls it answered. Internal to the simulated desktop; used under the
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
