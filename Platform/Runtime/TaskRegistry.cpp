#include "Platform/Runtime/TaskRegistry.hpp"

#include <utility>

namespace zelvora::runtime {

TaskRegistry::Entry::Entry(TaskRegistry& registry, std::string_view label)
    : registry_(&registry), id_(registry.add(label)) {}

TaskRegistry::Entry::Entry(Entry&& other) noexcept
    : registry_(std::exchange(other.registry_, nullptr)), id_(std::exchange(other.id_, 0)) {}

TaskRegistry::Entry& TaskRegistry::Entry::operator=(Entry&& other) noexcept {
  if (this != &other) {
    if (registry_ != nullptr) registry_->remove(id_);
    registry_ = std::exchange(other.registry_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

TaskRegistry::Entry::~Entry() {
  if (registry_ != nullptr) registry_->remove(id_);
}

std::uint64_t TaskRegistry::add(std::string_view label) {
  std::lock_guard lock(mutex_);
  const auto id = nextId_++;
  alive_.emplace(id, std::string(label));
  return id;
}

void TaskRegistry::remove(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  alive_.erase(id);
  if (alive_.empty()) noneAlive_.notify_all();
}

bool TaskRegistry::waitUntilNoneAlive(std::chrono::nanoseconds timeout) const {
  std::unique_lock lock(mutex_);
  return noneAlive_.wait_for(lock, timeout, [this] { return alive_.empty(); });
}

std::size_t TaskRegistry::aliveCount() const {
  std::lock_guard lock(mutex_);
  return alive_.size();
}

std::vector<std::string> TaskRegistry::aliveLabels() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> labels;
  labels.reserve(alive_.size());
  for (const auto& [id, label] : alive_) labels.push_back(label);
  return labels;
}

}  // namespace zelvora::runtime
