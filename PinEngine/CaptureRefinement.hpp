// CaptureRefinement: what a running pin runtime reports when it changed its own target, so that
// the coordinator can store the change in the pin's spec. Plain value; any thread.
#pragma once

#include <utility>
#include <variant>

#include "PinCore/TargetSpec.hpp"

namespace zelvora {

class CaptureRefinement {
 public:
  enum class Kind {
    anchored,                  // a text anchor was found for the region: target() is the new target
    droppedWindowSizedAnchor,  // an element anchor covering the whole window became a fixed region
    noAnchor,                  // no text to anchor the region to was found
  };

  static CaptureRefinement anchored(TargetSpec target) { return CaptureRefinement(Kind::anchored, std::move(target)); }
  static CaptureRefinement droppedWindowSizedAnchor(TargetSpec target) {
    return CaptureRefinement(Kind::droppedWindowSizedAnchor, std::move(target));
  }
  static CaptureRefinement noAnchor() { return CaptureRefinement(Kind::noAnchor, TargetSpec::window()); }

  Kind kind() const { return kind_; }
  // The new target of anchored and droppedWindowSizedAnchor; the whole window for noAnchor.
  const TargetSpec& target() const { return target_; }

  friend bool operator==(const CaptureRefinement&, const CaptureRefinement&) = default;

 private:
  CaptureRefinement(Kind kind, TargetSpec target) : kind_(kind), target_(std::move(target)) {}

  Kind kind_;
  TargetSpec target_;
};

}  // namespace zelvora
