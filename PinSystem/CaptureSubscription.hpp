// CaptureSubscription: one caller's capture of a window, its own pair of newest-only streams
// (frames and source visibility) over an engine shared by every caller capturing that window.
// SubscriptionOwner is the engine's side: it files each subscription under its id with the region
// it asked for, feeds its streams and finishes them when the subscription leaves or the engine ends.
// Any thread.
#pragma once

#include <memory>

#include "PinCore/CapturePorts.hpp"
#include "Platform/Base/Uuid.hpp"

namespace zelvora {

class SubscriptionOwner {
 public:
  virtual ~SubscriptionOwner() = default;
  // Changes the region (window points) of that subscriber; on failure it keeps its old region.
  virtual runtime::Async<Result<void, CaptureFailure>> update(Uuid id, Rect region) = 0;
  // Removes that subscriber and finishes both of its streams.
  virtual runtime::Async<void> unsubscribe(Uuid id) = 0;
};

// The producer ends of one subscription's streams, as its owner keeps them.
struct SubscriptionSinks {
  runtime::Channel<CapturedFrame> frames;
  runtime::Channel<SourceVisibility> visibility;

  void finish() const {
    frames.close();
    visibility.close();
  }
};

class CaptureSubscription final : public CaptureStream {
 public:
  explicit CaptureSubscription(std::shared_ptr<SubscriptionOwner> owner);

  const Uuid& id() const { return id_; }
  // What the owner yields into and finishes.
  const SubscriptionSinks& sinks() const { return sinks_; }

  // --- CaptureStream ---
  runtime::Channel<CapturedFrame> frames() const override { return sinks_.frames; }
  runtime::Channel<SourceVisibility> sourceVisibility() const override { return sinks_.visibility; }
  runtime::Async<Result<void, CaptureError>> update(Rect region) override;
  runtime::Async<void> stop() override;

 private:
  Uuid id_;
  SubscriptionSinks sinks_;
  std::shared_ptr<SubscriptionOwner> owner_;
};

}  // namespace zelvora
