#include "PinBridge/BridgeConstants.hpp"

namespace zelvora::BridgeConstants {

const std::vector<std::string>& knownExtensionIDs() {
  static const std::vector<std::string> ids{std::string(extensionID)};
  return ids;
}

std::string webStoreURL() {
  return "https://chromewebstore.google.com/detail/" + std::string(extensionID);
}

std::string chromeExtensionsPageURL(std::optional<std::string_view> id) {
  return "chrome://extensions/?id=" + std::string(id.value_or(extensionID));
}

const std::set<std::string>& chromiumBrowserBundleIDs() {
  static const std::set<std::string> ids{
      "com.google.Chrome",     "com.google.Chrome.beta", "com.google.Chrome.dev",
      "com.google.Chrome.canary", "org.chromium.Chromium", "com.microsoft.edgemac",
      "com.brave.Browser",     "company.thebrowser.Browser",
  };
  return ids;
}

const std::map<std::string, std::vector<std::string>>& trustedBrowserInstalls() {
  // The paths are the canonical ones that /proc/<pid>/exe reports for the packaged builds.
  static const std::map<std::string, std::vector<std::string>> installs{
      {"com.google.Chrome", {"/opt/google/chrome/chrome"}},
      {"com.google.Chrome.beta", {"/opt/google/chrome-beta/chrome"}},
      {"com.google.Chrome.dev", {"/opt/google/chrome-unstable/chrome"}},
      {"org.chromium.Chromium",
       {"/usr/lib/chromium/chromium", "/usr/lib/chromium-browser/chromium-browser",
        "/usr/lib64/chromium-browser/chromium-browser"}},
      {"com.microsoft.edgemac", {"/opt/microsoft/msedge/msedge"}},
      {"com.brave.Browser", {"/opt/brave.com/brave/brave"}},
  };
  return installs;
}

}  // namespace zelvora::BridgeConstants
