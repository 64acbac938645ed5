// FakeWebDataStores: the janitor's stores for tests: a list of identifiers the test sets, removals
// that succeed unless the store is made to fail (always, or a number of times), one removal whose
// answer may be held back, and wipes that are held until the test answers them. Every answer runs
// on a later turn of the main queue, in order. Records
// each call as a line ("fetch", "remove <uuid>", "clear <uuid>"). Test thread only.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/WebDataStoreBackend.hpp"
#include "Platform/UI/Model/MainQueue.hpp"

namespace zelvora::testing {

class FakeWebDataStores final : public WebDataStoreBackend {
 public:
  explicit FakeWebDataStores(ui::MainQueue& queue) : queue_(queue) {}

  void fetchAllIdentifiers(std::function<void(std::optional<std::vector<Uuid>>)> completion) override {
    calls.push_back("fetch");
    std::optional<std::vector<Uuid>> answer;
    if (!listingFails) answer = stores;
    later([completion = std::move(completion), answer = std::move(answer)] { completion(answer); });
  }

  void remove(const Uuid& store, std::function<void(bool)> completion) override {
    calls.push_back("remove " + store.text());
    bool removed = true;
    if (auto failing = failures.find(store); failing != failures.end() && failing->second != 0) {
      removed = false;
      if (failing->second > 0) --failing->second;
    }
    if (removed) std::erase(stores, store);
    auto answer = [completion = std::move(completion), removed] { completion(removed); };
    if (holding_ == store) {
      holding_.reset();
      heldRemoval = std::move(answer);
      return;
    }
    later(std::move(answer));
  }

  void clearAllData(const Uuid& store, std::function<void()> completion) override {
    calls.push_back("clear " + store.text());
    heldClears.push_back(std::move(completion));
  }

  // Answers the oldest held wipe on a later turn.
  void answerNextClear() {
    auto completion = std::move(heldClears.front());
    heldClears.pop_front();
    later(std::move(completion));
  }

  // The answer to the next deletion of `store` is held until answerHeldRemoval().
  void holdRemoval(const Uuid& store) { holding_ = store; }

  // Answers the held deletion on a later turn.
  void answerHeldRemoval() {
    auto completion = std::move(heldRemoval);
    heldRemoval = nullptr;
    later(std::move(completion));
  }

  // Deletions of `store` fail `times` times (-1: always).
  void failRemoval(const Uuid& store, int times = -1) { failures[store] = times; }

  std::vector<std::string> removals() const {
    std::vector<std::string> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [](const std::string& call) { return call.rfind("remove ", 0) == 0; });
    return found;
  }

  std::vector<Uuid> stores;
  bool listingFails = false;
  std::vector<std::string> calls;
  std::deque<std::function<void()>> heldClears;
  std::function<void()> heldRemoval;

 private:
  // On a later turn, in order.
  void later(std::function<void()> work) { answers_.push_back(queue_.after(runtime::Duration::zero(), std::move(work))); }

  ui::MainQueue& queue_;
  std::vector<ui::ScheduledWork> answers_;
  std::map<Uuid, int> failures;
  std::optional<Uuid> holding_;
};

}  // namespace zelvora::testing
