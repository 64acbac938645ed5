// ChromeExtensionController: ties the browser bridge to what the interface says and does about the
// browser extension: the extension rows of the Browser settings page and the connected flag, the
// rows' actions, the install guide that waits beside the browser window, and the tip that
// recommends the extension under a new capture pin of a browser window (at most three times). The
// bridge and the browser are reached through ChromeExtensionLinks. Made once by the application
// shell and kept for the application's life. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/ChromeExtensionStatus.hpp"
#include "PinCore/Hotkey.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinSystem/AppPreferences.hpp"
#include "PinUI/ChromeExtensionRow.hpp"
#include "PinUI/ExtensionGuideController.hpp"
#include "PinUI/ExtensionPinTipController.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// The bridge's state and the browser as the controller reaches them.
class ChromeExtensionLinks {
 public:
  virtual ~ChromeExtensionLinks() = default;

  // --- The bridge ---
  virtual bool isChromeExtensionConnected() const = 0;
  virtual std::vector<ChromeConnectedExtension> chromeConnectedExtensions() const = 0;
  virtual std::optional<runtime::WallTime> lastChromeRejectionDate() const = 0;
  // Writes every native-messaging manifest again.
  virtual void repairNativeMessagingManifests() = 0;

  // --- The browser on this desktop ---
  // The profiles of the browser's user data folder, with the state of the given extensions.
  virtual std::vector<ChromeProfileConfig> readProfiles(const std::vector<std::string>& extensionIDs) = 0;
  virtual bool isChromeInstalled() = 0;
  virtual bool isChromeRunning() = 0;
  virtual std::optional<Rect> frontmostWindowFrame() = 0;
  virtual void openStorePage(std::string url, std::optional<std::string> profileDirectory) = 0;
  virtual void openExtensionsPage(std::string extensionID, std::optional<std::string> profileDirectory) = 0;
  virtual void activateChrome() = 0;
};

class ChromeExtensionController final : public std::enable_shared_from_this<ChromeExtensionController> {
 public:
  struct Services {
    ui::UiContext& ui;
    const L10n& l10n;
    runtime::Env& env;
    ChromeExtensionLinks& links;
    ManagerModel& model;
    AppPreferences& preferences;
    // The start-picking hotkey now stored (none when the user cleared it); read at each use.
    std::function<std::optional<Hotkey>()> startPickingHotkey;
  };

  static std::shared_ptr<ChromeExtensionController> make(Services services);
  ChromeExtensionController(const ChromeExtensionController&) = delete;
  ChromeExtensionController& operator=(const ChromeExtensionController&) = delete;

  // Recomputes the extension rows and the connected flag of the manager's settings; an equal result
  // changes nothing, so the model's observers hear nothing.
  void refresh();
  // Carries out a row's action.
  void perform(const ChromeExtensionRowAction& action);
  // For every new pin: shows the tip under a capture pin of a browser window while no browser
  // extension is connected, at most three times and never after don't-show-again.
  void showPinTipIfNeeded(const PinSpec& spec, ExtensionPinTipController::PinFrameProvider frame);

  ExtensionGuideController& guide() { return *guide_; }
  ExtensionPinTipController& pinTip() { return *pinTip_; }

 private:
  struct Passkey {};

 public:
  ChromeExtensionController(Passkey, Services services);

 private:
  void connectTip();
  bool wasRejectedRecently() const;

  runtime::Env& env_;
  ChromeExtensionLinks& links_;
  ManagerModel& model_;
  AppPreferences& preferences_;
  const L10n& l10n_;
  std::shared_ptr<ExtensionPinTipController> pinTip_;
  std::shared_ptr<ExtensionGuideController> guide_;
};

}  // namespace zelvora
