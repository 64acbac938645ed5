// AppInfoCache: the bundle identifier and display name of each process that owns listed windows,
// so that listing windows does not ask the workspace about every owner every time. An entry leaves
// when its process terminates, and the whole cache is emptied when it grows past its limit. Any
// thread; the termination handler runs on the executor given at creation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Desktop/Workspace.hpp"

namespace zelvora {

class AppInfoCache {
 public:
  struct AppInfo {
    std::optional<std::string> bundleID;
    std::optional<std::string> localizedName;

    friend bool operator==(const AppInfo&, const AppInfo&) = default;
  };

  // A store into a cache that holds more entries than this empties it first.
  static constexpr std::size_t limit = 512;

  AppInfoCache(desktop::Workspace& workspace, runtime::Executor notifications);

  // The cached pair, or the workspace's answer, which is cached. A process the workspace does not
  // know gives two absent values and is not cached.
  AppInfo resolve(std::int32_t pid);
  std::size_t size() const;

 private:
  struct Core;
  desktop::Workspace& workspace_;
  std::shared_ptr<Core> core_;
  desktop::Subscription terminations_;
};

}  // namespace zelvora
