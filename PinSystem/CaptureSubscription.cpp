#include "PinSystem/CaptureSubscription.hpp"

namespace zelvora {

CaptureSubscription::CaptureSubscription(std::shared_ptr<SubscriptionOwner> owner)
    : id_(Uuid::random()),
      sinks_{runtime::Channel<CapturedFrame>::newestOnly(), runtime::Channel<SourceVisibility>::newestOnly()},
      owner_(std::move(owner)) {}

runtime::Async<Result<void, CaptureError>> CaptureSubscription::update(Rect region) {
  auto owner = owner_;
  const auto updated = co_await owner->update(id_, region);
  if (updated) co_return Result<void, CaptureError>();
  // A region change never asks for the permission again; anything else the engine reports is
  // its own failure or the capture service's.
  if (const auto* error = std::get_if<CaptureError>(&updated.error().reason)) co_return make_unexpected(*error);
  co_return make_unexpected(CaptureError::streamFailed);
}

runtime::Async<void> CaptureSubscription::stop() {
  auto owner = owner_;
  co_await owner->unsubscribe(id_);
}

}  // namespace zelvora
