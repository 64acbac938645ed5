// BridgeChromeLinks: the browser-extension controller's links over the real browser bridge and the
// desktop's browser. Main actor only; both references outlive it.
#pragma once

#include <string>

#include "PinSystem/ChromeEnvironment.hpp"
#include "Zelvora/BrowserBridgeController.hpp"
#include "Zelvora/ChromeExtensionController.hpp"

namespace zelvora {

class BridgeChromeLinks final : public ChromeExtensionLinks {
 public:
  // `userDataDirectory` is the browser's own folder, where its profiles are read.
  BridgeChromeLinks(BrowserBridgeController& bridge, ChromeEnvironment& chrome, std::string userDataDirectory)
      : bridge_(bridge), chrome_(chrome), userDataDirectory_(std::move(userDataDirectory)) {}

  bool isChromeExtensionConnected() const override;
  std::vector<ChromeConnectedExtension> chromeConnectedExtensions() const override;
  std::optional<runtime::WallTime> lastChromeRejectionDate() const override;
  void repairNativeMessagingManifests() override;

  std::vector<ChromeProfileConfig> readProfiles(const std::vector<std::string>& extensionIDs) override;
  bool isChromeInstalled() override;
  bool isChromeRunning() override;
  std::optional<Rect> frontmostWindowFrame() override;
  void openStorePage(std::string url, std::optional<std::string> profileDirectory) override;
  void openExtensionsPage(std::string extensionID, std::optional<std::string> profileDirectory) override;
  void activateChrome() override;

 private:
  BrowserBridgeController& bridge_;
  ChromeEnvironment& chrome_;
  std::string userDataDirectory_;
};

}  // namespace zelvora
