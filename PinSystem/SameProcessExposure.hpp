// SameProcessExposure: whether another window of a captured window's application can be seen,
// which a display stream filtered to that application would show over the captured region. Any thread.
#pragma once

#include <optional>

#include "PinCore/AppWindow.hpp"

namespace zelvora {

enum class SameProcessExposure {
  clear,           // no other visible window of the application was found
  siblingVisible,  // another window of the application is on screen, visible and not empty
  uncertain,       // no answer: no window list, a candidate without readable bounds, or no capture area
};

// What one supervision tick of a live capture learns from one reading of the window list.
struct LiveTickInspection {
  // The window as the directory describes it; nothing when it is not described.
  std::optional<AppWindow> info;
  bool isFullyCovered = false;
  SameProcessExposure exposure = SameProcessExposure::clear;

  friend bool operator==(const LiveTickInspection&, const LiveTickInspection&) = default;
};

}  // namespace zelvora
