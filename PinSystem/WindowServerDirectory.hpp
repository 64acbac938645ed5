// WindowServerDirectory: the windows of other applications that a pin can show, read afresh from
// the window server on every query and filtered to what the rest of the system may use (no own
// windows, nothing nearly transparent or tiny, no system layers except desktop widgets). It is the
// engine's window directory and window visibility. Copies share one set of display names. Any
// thread; the asynchronous queries run on the concurrent executor and resume their caller on the
// caller's own executor.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/WindowPorts.hpp"
#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class WindowServerDirectory : public WindowDirectory, public WindowVisibility {
 public:
  // The application names the directory gives where the window server has none of its own; the
  // shell sets them from its string tables at launch and when the interface language changes.
  struct DisplayNames {
    std::string desktopWidget = "Widgets";
    std::string unknownApp = "Unknown App";

    friend bool operator==(const DisplayNames&, const DisplayNames&) = default;
  };

  WindowServerDirectory(runtime::Env& env, desktop::WindowServer& windowServer, AppInfoCache& appInfo,
                        const WindowOcclusion& occlusion, std::int32_t ownPID);

  DisplayNames displayNames() const;
  void setDisplayNames(DisplayNames names);

  // --- Window list ---
  // The listed windows that the query selects, front to back.
  std::vector<AppWindow> list(std::uint32_t options, std::uint32_t relativeTo) const;
  // The filter: the window of one list entry, or nothing when it is not one the system may use.
  std::optional<AppWindow> parseWindow(const desktop::WindowListEntry& entry, std::int32_t ownPID) const;
  std::optional<AppWindow> describe(std::uint32_t windowID) const;
  // Whether the window server knows the window at all, unfiltered (own windows count).
  bool windowExists(std::uint32_t windowID) const;
  std::vector<AppWindow> onScreenWindows() const;

  // --- WindowDirectory ---
  // The frontmost listed on-screen window whose frame holds the point.
  runtime::Async<std::optional<AppWindow>> windowAt(Point point) override;
  // Every listed window, on screen or not, desktop elements left out.
  runtime::Async<std::vector<AppWindow>> windows() override;
  runtime::Async<std::optional<AppWindow>> window(std::uint32_t id) override;

  // --- WindowVisibility ---
  // The window is listed, on screen and not entirely covered.
  bool isUnobscured(std::uint32_t windowID) override;

  std::int32_t ownPID() const { return ownPID_; }
  desktop::WindowServer& windowServer() const { return *windowServer_; }

 private:
  struct SharedNames;
  std::optional<AppWindow> windowWithID(std::uint32_t id) const;
  std::optional<AppWindow> frontmostWindowAt(Point point) const;

  runtime::Env* env_;
  desktop::WindowServer* windowServer_;
  AppInfoCache* appInfo_;
  const WindowOcclusion* occlusion_;
  std::int32_t ownPID_;
  std::shared_ptr<SharedNames> names_;
};

}  // namespace zelvora
