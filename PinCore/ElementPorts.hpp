// The ports to live user-interface elements of other applications' windows (the element tree)
// and to elements inside browser pages (the web element locator). Live elements never leave the
// tree: callers hold ElementHandles, and release every one they no longer need.
//
// Implementations accept calls from any executor, overlapping calls included; each operation
// resumes its caller on the caller's own executor. None of them fails: trouble shows as nothing
// or an empty list.
#pragma once

#include <optional>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/ElementCandidate.hpp"
#include "PinCore/ElementFingerprint.hpp"
#include "PinCore/ElementHandle.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class ElementTree {
 public:
  virtual ~ElementTree() = default;

  // The window's elements under the point, innermost first; every handle is held until released.
  virtual runtime::Async<std::vector<ElementCandidate>> candidates(Point at, AppWindow in) = 0;
  // Nothing when the handle is unknown or its element is gone.
  virtual runtime::Async<std::optional<Rect>> frame(ElementHandle of) = 0;
  // The element that best matches the fingerprint; its handle is held until released.
  virtual runtime::Async<std::optional<ElementCandidate>> find(ElementFingerprint fingerprint, AppWindow in) = 0;
  // Releasing an unknown handle does nothing.
  virtual runtime::Async<void> release(ElementHandle handle) = 0;
  // Gives back per-application accessibility state that no running search needs any more.
  virtual runtime::Async<void> relinquishUnused() = 0;
};

class WebElementLocating {
 public:
  virtual ~WebElementLocating() = default;

  // The page area's top-left corner relative to the window's; nothing without a page area or when
  // the window's frame differs from its accessibility frame by more than 2 points on an edge.
  virtual runtime::Async<std::optional<Point>> webViewportOrigin(AppWindow in) = 0;
  // The element the locator names, limited to the viewport rectangle when one is given; its
  // handle is held until released.
  virtual runtime::Async<std::optional<ElementCandidate>> findWebAnchor(WebLocator locator,
                                                                       std::optional<Rect> viewportRect,
                                                                       AppWindow in) = 0;
  // A selector and page address for a picked element; nothing when the browser cannot tell.
  virtual runtime::Async<std::optional<WebLocator>> webLocator(ElementHandle handle, AppWindow in) = 0;
};

}  // namespace zelvora
