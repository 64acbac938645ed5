// WebDataStoreJanitor: deletes every persistent website data store that is not in the set of stores
// to keep, retries failed deletions, tells whether all existing stores belong to a set, and wipes
// the contents of given stores. It never decides by itself that a store is in use: without a set
// to keep it deletes nothing. Its owner outlives nothing it started: answers that arrive after the
// janitor went do nothing. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "PinUI/WebDataStoreBackend.hpp"
#include "Platform/UI/Model/MainQueue.hpp"

namespace zelvora {

class WebDataStoreJanitor {
 public:
  // A batch with a failed deletion is swept again this long after its last answer, at most
  // `maximumRetries` times after each reconcile().
  static constexpr runtime::Duration retryDelay = std::chrono::seconds(3);
  static constexpr int maximumRetries = 5;

  WebDataStoreJanitor(WebDataStoreBackend& stores, ui::MainQueue& queue);
  WebDataStoreJanitor(const WebDataStoreJanitor&) = delete;
  WebDataStoreJanitor& operator=(const WebDataStoreJanitor&) = delete;

  // Keeps `keeping` and deletes every other store; none deletes nothing. Either way a scheduled
  // retry is cancelled and the retry count starts again. A sweep whose list has not arrived yet
  // compares it with the newest set.
  void reconcile(std::optional<std::set<Uuid>> keeping);
  // True when every existing store is in `stores` (also when there is none); false when the stores
  // cannot be listed.
  void allStoresBelong(std::set<Uuid> stores, std::function<void(bool)> completion);
  // Wipes the contents of each store; `completion` runs once after the last store answered, or at
  // once, inside the call, when `stores` is empty.
  void clearAllData(const std::set<Uuid>& stores, std::function<void()> completion);

  const std::optional<std::set<Uuid>>& latestLive() const { return latestLive_; }
  int retries() const { return retries_; }
  bool hasPendingRetry() const { return pendingRetry_.isPending(); }

 private:
  void sweep();
  void scheduleRetry();

  WebDataStoreBackend& stores_;
  ui::MainQueue& queue_;
  ui::ScheduledWork pendingRetry_;
  int retries_ = 0;
  std::optional<std::set<Uuid>> latestLive_;
  // What the completions hold: the janitor while it lives.
  std::shared_ptr<WebDataStoreJanitor*> self_;
};

}  // namespace zelvora
