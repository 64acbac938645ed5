// Runs the extension install guide: after the user asked to install the browser extension, it polls
// five times a second for the browser and its front window, drives an ExtensionGuideFlow with the
// answers, keeps a small floating card 12 points under the browser window while the flow says so,
// confirms the extension's connection with the start-picking hotkey for two seconds, and ends the
// run. Everything it knows of the outside world comes through its Environment. The poll timer runs
// in the common mode and holds the controller weakly. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PinCore/Hotkey.hpp"
#include "PinUI/ExtensionGuideFlow.hpp"
#include "PinUI/ExtensionGuideModel.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class ExtensionGuideController final : public std::enable_shared_from_this<ExtensionGuideController> {
 public:
  static constexpr runtime::Duration pollInterval = std::chrono::milliseconds(200);

  struct Environment {
    // The browser's front window in screen coordinates (y up), or none when it shows none.
    std::function<std::optional<Rect>()> chromeWindowFrame;
    std::function<bool()> isChromeRunning;
    // The start-picking hotkey now in force; none when the user cleared it.
    std::function<std::optional<Hotkey>()> startPickingHotkey;
  };

  static std::shared_ptr<ExtensionGuideController> make(ui::UiContext& ui, const L10n& l10n, Environment environment);
  ExtensionGuideController(ui::UiContext& ui, const L10n& l10n, Environment environment);
  ~ExtensionGuideController();

  // Starts a run; a run in progress ends first. The first poll runs at once.
  void start();
  // Ends the run and hides the card; nothing happens without a run.
  void stop();
  // The extension connected: the running guide confirms it at once. Ignored without a run.
  void notifyChromeExtensionConnected();

  bool isActive() const { return flow_.has_value(); }
  const std::optional<ExtensionGuideFlow>& flow() const { return flow_; }
  ExtensionGuideModel& model() { return model_; }
  bool isPolling() const { return timer_ != nullptr; }
  // The panel, once it has been made.
  const std::shared_ptr<ui::Window>& panelIfMade() const { return panel_; }
  // The card's body host, once the panel has been made.
  ui::DeclarativeHost* hostIfMade() const { return host_.get(); }

 private:
  void poll();
  void show(const std::optional<Rect>& chromeFrame);
  void layout(const std::optional<Rect>& chromeFrame);
  const std::shared_ptr<ui::Window>& panel();
  void stopTimer();
  double now() const;

  ui::UiContext& ui_;
  const L10n& l10n_;
  Environment environment_;
  ExtensionGuideModel model_;
  std::optional<ExtensionGuideFlow> flow_;
  std::shared_ptr<ui::UiTimer> timer_;
  // Declared before the panel, so that the panel that shows the body goes first.
  std::unique_ptr<ui::DeclarativeHost> host_;
  std::shared_ptr<ui::View> content_;
  std::shared_ptr<ui::Window> panel_;
};

}  // namespace zelvora
