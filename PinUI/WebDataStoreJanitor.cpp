#include "PinUI/WebDataStoreJanitor.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace zelvora {

namespace {

// One batch of deletions or wipes, shared by its completions.
struct DeletionProgress {
  explicit DeletionProgress(std::size_t count) : remaining(count) {}
  std::size_t remaining;
  bool failed = false;
};

}  // namespace

WebDataStoreJanitor::WebDataStoreJanitor(WebDataStoreBackend& stores, ui::MainQueue& queue)
    : stores_(stores), queue_(queue), self_(std::make_shared<WebDataStoreJanitor*>(this)) {}

void WebDataStoreJanitor::reconcile(std::optional<std::set<Uuid>> keeping) {
  latestLive_ = std::move(keeping);
  pendingRetry_.cancel();
  retries_ = 0;
  if (!latestLive_) return;
  sweep();
}

void WebDataStoreJanitor::sweep() {
  std::weak_ptr<WebDataStoreJanitor*> weak = self_;
  stores_.fetchAllIdentifiers([weak](std::optional<std::vector<Uuid>> identifiers) {
    auto self = weak.lock();
    // The set to keep is the one that holds when the list arrives.
    if (!self || !(*self)->latestLive_ || !identifiers) return;
    WebDataStoreJanitor& janitor = **self;
    std::vector<Uuid> stale;
    for (const auto& identifier : *identifiers) {
      if (!janitor.latestLive_->contains(identifier)) stale.push_back(identifier);
    }
    if (stale.empty()) return;
    auto progress = std::make_shared<DeletionProgress>(stale.size());
    for (const auto& identifier : stale) {
      janitor.stores_.remove(identifier, [weak, progress](bool removed) {
        if (!removed) progress->failed = true;
        if (--progress->remaining > 0 || !progress->failed) return;
        if (auto owner = weak.lock()) (*owner)->scheduleRetry();
      });
    }
  });
}

void WebDataStoreJanitor::scheduleRetry() {
  if (retries_ >= maximumRetries) return;
  ++retries_;
  std::weak_ptr<WebDataStoreJanitor*> weak = self_;
  pendingRetry_ = queue_.after(retryDelay, [weak] {
    if (auto self = weak.lock()) (*self)->sweep();
  });
}

void WebDataStoreJanitor::allStoresBelong(std::set<Uuid> stores, std::function<void(bool)> completion) {
  stores_.fetchAllIdentifiers(
      [stores = std::move(stores), completion = std::move(completion)](std::optional<std::vector<Uuid>> identifiers) {
        // Stores that cannot be listed may belong to anybody.
        if (!identifiers) {
          completion(false);
          return;
        }
        completion(std::all_of(identifiers->begin(), identifiers->end(),
                               [&stores](const Uuid& identifier) { return stores.contains(identifier); }));
      });
}

void WebDataStoreJanitor::clearAllData(const std::set<Uuid>& stores, std::function<void()> completion) {
  if (stores.empty()) {
    completion();
    return;
  }
  auto progress = std::make_shared<DeletionProgress>(stores.size());
  auto shared = std::make_shared<std::function<void()>>(std::move(completion));
  for (const auto& store : stores) {
    stores_.clearAllData(store, [progress, shared] {
      if (--progress->remaining == 0) (*shared)();
    });
  }
}

}  // namespace zelvora
