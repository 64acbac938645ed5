// SkyLightOcclusionSwitch: the window server's occlusion-notification switch, through two private
// functions looked up by name at run time: turning a covered window's notifications off keeps its
// application drawing it. make() answers nothing where the functions are missing (every Linux
// desktop), and the feature that needs the switch is left out. Holds no mutable state; any
// thread, concurrently.
#pragma once

#include <optional>

#include "PinCore/WindowPorts.hpp"
#include "Platform/Desktop/WindowServerLibraries.hpp"

namespace zelvora {

class SkyLightOcclusionSwitch final : public OcclusionNotificationSwitch {
 public:
  static constexpr std::string_view kGraphicsLibrary = "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";
  static constexpr std::string_view kWindowServerLibrary = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
  static constexpr std::string_view kMainConnectionSymbol = "CGSMainConnectionID";
  static constexpr std::string_view kEnableSymbol = "SLSPackagesEnableWindowOcclusionNotifications";

  // The switch when both libraries load and both functions are found; the libraries stay loaded.
  static std::optional<SkyLightOcclusionSwitch> make(desktop::WindowServerLibraries& libraries);

  // Asks for the connection afresh and switches the window's notifications; true exactly when the
  // window server answered 0.
  bool setNotificationsEnabled(bool enabled, std::uint32_t windowID) override;

 private:
  SkyLightOcclusionSwitch(desktop::MainConnectionFunction mainConnection, desktop::OcclusionEnableFunction enable)
      : mainConnection_(std::move(mainConnection)), enable_(std::move(enable)) {}

  desktop::MainConnectionFunction mainConnection_;
  desktop::OcclusionEnableFunction enable_;
};

}  // namespace zelvora
