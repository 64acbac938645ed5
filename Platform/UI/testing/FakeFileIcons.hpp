// FakeFileIcons: file icons a test sets by path, counting every request (those for unknown paths
// answer none). Any thread.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "Platform/UI/Model/FileIcons.hpp"

namespace zelvora::ui::testing {

class FakeFileIcons final : public FileIcons {
 public:
  void set(const std::string& path, ImageRef image) {
    std::lock_guard lock(mutex_);
    icons_[path] = std::move(image);
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  std::optional<ImageRef> icon(const std::string& path) const override {
    std::lock_guard lock(mutex_);
    requests_.push_back(path);
    if (auto found = icons_.find(path); found != icons_.end()) return found->second;
    return std::nullopt;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, ImageRef> icons_;
  mutable std::vector<std::string> requests_;
};

}  // namespace zelvora::ui::testing
