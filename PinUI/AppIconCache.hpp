// AppIconCache: application icons by application identifier, each resolved at most once while
// the program runs. A lookup asks the desktop where the application is installed and the file
// icons for that location's icon, on the concurrent executor; simultaneous requests for one
// identifier share that lookup. Identifiers that find no icon stay `missing`. The maps change only
// on the main actor. The application shell owns one and hands it to the views. Main actor only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Desktop/Applications.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Model/FileIcons.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class AppIconCache {
 public:
  // `applications` and `fileIcons` are used from the concurrent executor; all three outlive the cache.
  AppIconCache(ui::UiContext& ui, desktop::Applications& applications, const ui::FileIcons& fileIcons);
  AppIconCache(const AppIconCache&) = delete;
  AppIconCache& operator=(const AppIconCache&) = delete;

  ui::UiContext& ui() const { return ui_; }

  // The icon already found; none for identifiers that are missing or were never looked up.
  std::optional<ui::ImageRef> cachedIcon(const std::string& bundleID) const;
  // The application's icon, looking it up first when it is not known yet; none when it has none.
  runtime::Async<std::optional<ui::ImageRef>> icon(std::string bundleID);

  // Whether an identifier may name a desktop entry file: not empty, no "/", not "." or "..", no
  // NUL. An identifier comes from pin documents and the desktop, so no other is used as a name.
  static bool isDesktopEntryID(const std::string& bundleID);

 private:
  // What a lookup found: an icon, or none for `missing`.
  using Entry = std::optional<ui::ImageRef>;
  struct Maps {
    std::map<std::string, Entry> entries;
    std::map<std::string, runtime::SharedResult<bool>> inFlight;
  };

  static runtime::Async<void> lookUp(std::weak_ptr<Maps> maps, runtime::Env& env, desktop::Applications& applications,
                                     const ui::FileIcons& fileIcons, std::string bundleID);
  std::optional<ui::ImageRef> answer(const std::string& bundleID) const;

  ui::UiContext& ui_;
  desktop::Applications& applications_;
  const ui::FileIcons& fileIcons_;
  // Shared with running lookups, which drop their answer once the cache is gone.
  std::shared_ptr<Maps> maps_ = std::make_shared<Maps>();
};

}  // namespace zelvora
