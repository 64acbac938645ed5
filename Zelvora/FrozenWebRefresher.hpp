// FrozenWebRefresher: a fresh still of a frozen web pin, taken from its page loaded in an invisible
// panel off screen. The freeze commands ask through this port; the program's form is
// UnloadablePageRefresher until pages can be loaded off screen, and tests use a fake with a set
// latency. Main actor only.
#pragma once

#include <utility>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PinID.hpp"
#include "PinCore/WebPinSpec.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

// How an off-screen refresh of a web pin ended.
struct FrozenWebRefresh {
  enum class Kind { captured, loadFailed, timedOut, cancelled };
  Kind kind = Kind::loadFailed;
  // With `captured`: the still, and the size of the content it shows in points.
  ImageRef image;
  Size contentSize;

  static FrozenWebRefresh captured(ImageRef image, Size contentSize) {
    return FrozenWebRefresh{Kind::captured, std::move(image), contentSize};
  }
  static FrozenWebRefresh ended(Kind kind) { return FrozenWebRefresh{kind, nullptr, Size{}}; }
};

class FrozenWebRefresher {
 public:
  virtual ~FrozenWebRefresher() = default;
  // Loads the pin's page at `contentSize` off screen and answers with its still, or why there is
  // none: a load that fails, no still within `timeout`, or the calling task's cancellation.
  virtual runtime::Async<FrozenWebRefresh> capture(PinID pin, WebPinSpec webPin, Size contentSize,
                                                   runtime::Duration timeout) = 0;
};

// The program's refresher while pages cannot be loaded off screen: every refresh ends as a page
// that failed to load, which the user sees as a refresh to try again later; the still stays.
class UnloadablePageRefresher final : public FrozenWebRefresher {
 public:
  runtime::Async<FrozenWebRefresh> capture(PinID, WebPinSpec, Size, runtime::Duration) override {
    co_return FrozenWebRefresh::ended(FrozenWebRefresh::Kind::loadFailed);
  }
};

}  // namespace zelvora
