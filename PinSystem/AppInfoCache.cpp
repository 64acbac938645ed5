#include "PinSystem/AppInfoCache.hpp"

#include <mutex>
#include <unordered_map>

namespace zelvora {

struct AppInfoCache::Core {
  mutable std::mutex mutex;
  std::unordered_map<std::int32_t, AppInfo> cache;
};

AppInfoCache::AppInfoCache(desktop::Workspace& workspace, runtime::Executor notifications)
    : workspace_(workspace), core_(std::make_shared<Core>()) {
  std::weak_ptr<Core> weakCore = core_;
  auto forget = [weakCore](desktop::RunningApplication app) {
    if (auto core = weakCore.lock()) {
      std::lock_guard lock(core->mutex);
      core->cache.erase(app.pid);
    }
  };
  terminations_ = workspace.observeTerminations(std::move(notifications), std::move(forget));
}

AppInfoCache::AppInfo AppInfoCache::resolve(std::int32_t pid) {
  {
    std::lock_guard lock(core_->mutex);
    if (auto hit = core_->cache.find(pid); hit != core_->cache.end()) return hit->second;
  }
  // Asked outside the lock: two threads may resolve the same process at once; the later store wins.
  const auto app = workspace_.runningApplication(pid);
  if (!app || app->isTerminated) return {};
  AppInfo info{app->bundleID, app->localizedName};
  std::lock_guard lock(core_->mutex);
  if (core_->cache.size() > limit) core_->cache.clear();
  core_->cache[pid] = info;
  return info;
}

std::size_t AppInfoCache::size() const {
  std::lock_guard lock(core_->mutex);
  return core_->cache.size();
}

}  // namespace zelvora
