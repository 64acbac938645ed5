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
#include "Platform/Runtime/DelayedWork.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::detail {

struct SimState;

// What the frames of every stream carry.
struct SimFrameStyle {
  bool hasAttachments = true;
  std::optional<std::int64_t> status = FrameStatus::complete;
  SimScreenRectForm screenRect = SimScreenRectForm::displayRelative;
  runtime::Duration presentationLag{};
  bool hasImageBuffer = true;
  bool locksFail = false;
};

// The sharing badge of one process: on screen while any of its windows is streamed, and for the
// linger time after the last such stream stopped.
struct SimSharingBadge {
  int runningStreams = 0;
  std::optional<WindowNumber> window;
  std::unique_ptr<runtime::DelayedWork> removal;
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
  // Window streams: what their complete frames say changed.
  SimDirtyRectsForm dirtyRectsForm = SimDirtyRectsForm::fromDrawing;
  DirtyRectArray givenDirtyRects;
  // Sharing badges by process. Their own lock, taken before the Sim's (never while holding
  // `mutex`), so that showing and removing a badge window is one step.
  mutable std::mutex badgeMutex;
  std::map<std::int32_t, SimSharingBadge> badges;
  runtime::Duration badgeLinger{};
};

// The window's own pixels in `source` (window points), scaled to width x height with rows
// bytesPerRow apart; nothing for an unknown window or a size without pixels. Under the Sim's lock.
std::optional<PixelImage> renderWindowPictureLocked(const SimState& state, WindowNumber windowID, const Rect& source,
                                                    int width, int height, std::size_t bytesPerRow);

}  // namespace zelvora::desktop::detail
