// The state behind the simulated screen-capture service and its streams: the permission, the
// failures switched on, the streams made so far and what was asked. Internal to the simulated
// desktop; always used under its own lock, which is never held while the Sim's lock is taken.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::detail {

// What the frames of every stream carry.
struct SimFrameStyle {
  bool hasAttachments = true;
  std::optional<std::int64_t> status = FrameStatus::complete;
  SimScreenRectForm screenRect = SimScreenRectForm::displayRelative;
  runtime::Duration presentationLag{};
  bool hasImageBuffer = true;
  bool locksFail = false;
};

struct SimCaptureState {
  SimCaptureState(Sim& desktop, runtime::Env& environment) : sim(&desktop), env(&environment) {}

  Sim* sim;
  runtime::Env* env;
  mutable std::mutex mutex;
  bool permission = true;
  bool contentFails = false;
  std::set<SimStreamCall> failingCalls;
  std::size_t contentRequests = 0;
  std::vector<std::shared_ptr<SimDisplayStream>> streams;
  SimFrameStyle frameStyle;
  int framesUnderOldConfiguration = 0;
  std::set<WindowNumber> stopsDrawingWhenCovered;
  // Single-window screenshots.
  bool screenshotsFail = false;
  runtime::Duration screenshotDelay{};
  std::set<WindowNumber> leftOutOfContent;
  std::vector<ScreenshotConfiguration> screenshots;
};

}  // namespace zelvora::desktop::detail
