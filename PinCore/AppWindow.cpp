#include "PinCore/AppWindow.hpp"

namespace zelvora {

AppWindow::AppWindow(std::uint32_t id_, std::int32_t pid_, std::optional<std::string> bundleID_, std::string appName_,
                     std::optional<std::string> title_, Rect frame_, bool isOnScreen_, std::optional<bool> isDesktopWidget_)
    : id(id_),
      pid(pid_),
      bundleID(std::move(bundleID_)),
      appName(std::move(appName_)),
      title(std::move(title_)),
      frame(frame_),
      isOnScreen(isOnScreen_),
      isDesktopWidget(isDesktopWidget_.value_or(bundleID && *bundleID == desktopWidgetBundleID)) {}

}  // namespace zelvora
