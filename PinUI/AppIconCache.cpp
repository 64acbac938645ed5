#include "PinUI/AppIconCache.hpp"

#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

AppIconCache::AppIconCache(ui::UiContext& ui, desktop::Applications& applications, const ui::FileIcons& fileIcons)
    : ui_(ui), applications_(applications), fileIcons_(fileIcons) {}

bool AppIconCache::isDesktopEntryID(const std::string& bundleID) {
  return !bundleID.empty() && bundleID != "." && bundleID != ".." && bundleID.find('/') == std::string::npos &&
         bundleID.find('\0') == std::string::npos;
}

std::optional<ui::ImageRef> AppIconCache::cachedIcon(const std::string& bundleID) const {
  return answer(bundleID);
}

std::optional<ui::ImageRef> AppIconCache::answer(const std::string& bundleID) const {
  const auto found = maps_->entries.find(bundleID);
  if (found == maps_->entries.end()) return std::nullopt;
  return found->second;
}

runtime::Async<std::optional<ui::ImageRef>> AppIconCache::icon(std::string bundleID) {
  if (bundleID.empty()) co_return std::nullopt;
  if (maps_->entries.contains(bundleID)) co_return answer(bundleID);
  if (!isDesktopEntryID(bundleID)) {
    maps_->entries.emplace(bundleID, std::nullopt);
    co_return std::nullopt;
  }
  runtime::SharedResult<bool> done;
  if (const auto running = maps_->inFlight.find(bundleID); running != maps_->inFlight.end()) {
    done = running->second;
  } else {
    maps_->inFlight.emplace(bundleID, done);
    runtime::Env& env = ui_.env();
    runtime::spawn(env, env.mainActor(), "AppIconCache.lookUp",
                   lookUp(maps_, env, applications_, fileIcons_, bundleID));
  }
  const auto ended = co_await done.value();
  (void)ended;  // broken only when the cache went away; answered from the entries either way
  co_return answer(bundleID);
}

runtime::Async<void> AppIconCache::lookUp(std::weak_ptr<Maps> maps, runtime::Env& env,
                                          desktop::Applications& applications, const ui::FileIcons& fileIcons,
                                          std::string bundleID) {
  auto find = [&applications, &fileIcons, bundleID]() -> Entry {
    const auto location = applications.applicationURL(bundleID);
    if (!location) return std::nullopt;
    return fileIcons.icon(*location);
  };
  Entry found = co_await runtime::callOn(env.concurrent(), std::move(find));
  const auto shared = maps.lock();
  if (!shared) co_return;
  shared->entries.emplace(bundleID, std::move(found));
  const auto waiting = shared->inFlight.find(bundleID);
  if (waiting == shared->inFlight.end()) co_return;
  const auto done = waiting->second;
  shared->inFlight.erase(waiting);
  done.fulfil(true);
}

}  // namespace zelvora
