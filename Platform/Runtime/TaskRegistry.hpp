// TaskRegistry: the tasks of one environment that are still alive, by label, so that an
// environment can tell at its end whether work was left behind. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora::runtime {

class TaskRegistry {
 public:
  // Held by a task for as long as it is alive (its coroutine frame exists).
  class Entry {
   public:
    Entry() = default;
    Entry(TaskRegistry& registry, std::string_view label);
    Entry(Entry&& other) noexcept;
    Entry& operator=(Entry&& other) noexcept;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();

   private:
    TaskRegistry* registry_ = nullptr;
    std::uint64_t id_ = 0;
  };

  std::size_t aliveCount() const;
  std::vector<std::string> aliveLabels() const;
  // Blocks until no task is alive; false if that does not happen within `timeout`.
  bool waitUntilNoneAlive(std::chrono::nanoseconds timeout) const;

 private:
  std::uint64_t add(std::string_view label);
  void remove(std::uint64_t id);

  mutable std::mutex mutex_;
  mutable std::condition_variable noneAlive_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::string> alive_;
};

}  // namespace zelvora::runtime
