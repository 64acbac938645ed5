#include "Zelvora/BridgeChromeLinks.hpp"

namespace zelvora {

bool BridgeChromeLinks::isChromeExtensionConnected() const { return bridge_.isChromeExtensionConnected(); }

std::vector<ChromeConnectedExtension> BridgeChromeLinks::chromeConnectedExtensions() const {
  return bridge_.chromeConnectedExtensions();
}

std::optional<runtime::WallTime> BridgeChromeLinks::lastChromeRejectionDate() const {
  return bridge_.lastChromeRejectionDate();
}

void BridgeChromeLinks::repairNativeMessagingManifests() { bridge_.repairNativeMessagingManifests(); }

std::vector<ChromeProfileConfig> BridgeChromeLinks::readProfiles(const std::vector<std::string>& extensionIDs) {
  return ChromeEnvironment::readProfiles(extensionIDs, userDataDirectory_);
}

bool BridgeChromeLinks::isChromeInstalled() { return chrome_.chromeApplicationURL().has_value(); }

bool BridgeChromeLinks::isChromeRunning() { return chrome_.isRunning(); }

std::optional<Rect> BridgeChromeLinks::frontmostWindowFrame() { return chrome_.frontmostWindowFrame(); }

void BridgeChromeLinks::openStorePage(std::string url, std::optional<std::string> profileDirectory) {
  chrome_.openStorePage(std::move(url), std::move(profileDirectory));
}

void BridgeChromeLinks::openExtensionsPage(std::string extensionID, std::optional<std::string> profileDirectory) {
  chrome_.openExtensionsPage(std::move(extensionID), std::move(profileDirectory));
}

void BridgeChromeLinks::activateChrome() { chrome_.activateChrome(); }

}  // namespace zelvora
