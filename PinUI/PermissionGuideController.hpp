// Runs the permission guide: while the user grants a permission, it polls five times a second for
// the settings window and for the permission, drives a PermissionGuideFlow with the answers, shows
// a small titled panel under the settings window while the flow says so, reports the moment the
// permission takes effect, and closes the panel when the flow ends. Everything it knows of the
// outside world comes through its Environment, filled in by the application. The poll timer runs
// in the common mode (also inside modal sessions) and holds the controller weakly. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/Capability.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PermissionGuideFlow.hpp"
#include "PinUI/PermissionGuideHostingView.hpp"
#include "PinUI/PermissionGuideModel.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/WindowDelegate.hpp"

namespace zelvora {

class PermissionGuideController final : public ui::WindowDelegate,
                                        public std::enable_shared_from_this<PermissionGuideController> {
 public:
  static constexpr runtime::Duration pollInterval = std::chrono::milliseconds(200);
  // The permission is asked on every this many ticks (once a second); the window on every tick.
  static constexpr int permissionPollTicks = 5;

  struct Environment {
    // The settings window's frame in screen coordinates (y up), or none when it is not on screen.
    std::function<std::optional<Rect>()> settingsWindowFrame;
    std::function<bool(Permission)> isPermissionEffective;
    // The file URL of the installed application, offered for dragging; none when there is none.
    std::optional<std::string> appBundleURL;
    std::string appName;
    // No settings application shows a window for the permission: the guide stands on its own, on
    // screen from the first poll at the bottom centre of the primary screen, until the grant or the
    // close button ends it.
    bool showsWithoutSettingsWindow = false;
    // Applications already running must be restarted before a granted Accessibility reaches them,
    // which the guide then says.
    bool runningApplicationsNeedRestart = false;
  };

  // `icon`: the application's icon, shown in the panel and under the pointer while dragging.
  static std::shared_ptr<PermissionGuideController> make(ui::UiContext& ui, const L10n& l10n, Environment environment,
                                                         std::optional<ui::ImageRef> icon = std::nullopt);
  PermissionGuideController(ui::UiContext& ui, const L10n& l10n, Environment environment,
                            std::optional<ui::ImageRef> icon);
  ~PermissionGuideController() override;

  // Called once per flow when the permission takes effect.
  std::function<void(Permission)> onGranted;

  // Begins guiding for the permission; a running guide is stopped first. The panel shows at the
  // first poll that sees the settings window.
  void start(Permission permission, PermissionGuideStage stage);
  // Ends the guide and hides the panel.
  void stop();
  // The user closed the panel: polling stops without a grant; the panel is kept for a later start.
  void windowWillClose(ui::Window& window) override;

  const Environment& environment() const { return environment_; }
  PermissionGuideModel& model() { return model_; }
  const std::optional<PermissionGuideFlow>& flow() const { return flow_; }
  bool isPolling() const { return timer_ != nullptr; }
  int tick() const { return tick_; }
  // The panel, once it has been made.
  const std::shared_ptr<ui::Window>& panelIfMade() const { return panel_; }

 private:
  const std::shared_ptr<ui::Window>& panel();
  void poll();
  void layout(const std::optional<Rect>& settingsFrame);
  void stopTimer();
  double now() const;

  ui::UiContext& ui_;
  const L10n& l10n_;
  Environment environment_;
  std::optional<ui::ImageRef> icon_;
  PermissionGuideModel model_;
  std::optional<PermissionGuideFlow> flow_;
  std::shared_ptr<ui::UiTimer> timer_;
  int tick_ = 0;
  // Counts starts and stops, so that a poll sees when its owner replaced the guide.
  std::uint64_t generation_ = 0;
  bool lastEffective_ = false;
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<PermissionGuideHostingView> content_;
};

}  // namespace zelvora
