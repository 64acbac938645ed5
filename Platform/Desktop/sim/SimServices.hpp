// What the simulated desktop reports about permissions, the window server's private functions and
// the requests that raise windows and activate applications. Plain values, any thread.
#pragma once

#include <cstdint>
#include <string>

namespace zelvora::desktop {

enum class SimPermissionRequestKind { screenRecording, accessibilityWithPrompt, accessibilityWithoutPrompt };

struct SimPermissionRequest {
  SimPermissionRequestKind kind = SimPermissionRequestKind::screenRecording;

  friend bool operator==(const SimPermissionRequest&, const SimPermissionRequest&) = default;
};

// One call of the occlusion switch function, with its arguments.
struct SimOcclusionCall {
  std::int32_t connection = 0;
  std::uint32_t windowNumber = 0;
  bool enabled = false;
  std::int64_t flags = 0;

  friend bool operator==(const SimOcclusionCall&, const SimOcclusionCall&) = default;
};

// One request that raises or activates, in the order the desktop got them: an Accessibility
// action ("AXRaise") on an element of `pid`, "yieldActivation" to `pid`, or "activate" of `pid`.
struct SimDesktopRequest {
  std::string request;
  std::int32_t pid = 0;

  friend bool operator==(const SimDesktopRequest&, const SimDesktopRequest&) = default;
};

}  // namespace zelvora::desktop
