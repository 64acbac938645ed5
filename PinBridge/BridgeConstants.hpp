// The fixed identities and limits of the browser bridge: the native-messaging host name, the
// extension's identifiers, the browsers that may start the host and where each is installed, and
// the frame-size limits. Read-only values; any thread.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora::BridgeConstants {

inline constexpr std::string_view nativeHostName = "com.zelvora.bridge";
inline constexpr std::string_view extensionID = "hgbmpkcdajelfnoiabkdcmhjepgfnlio";
inline constexpr std::optional<std::string_view> webStoreExtensionID = std::nullopt;
inline constexpr std::string_view preferredStoreExtensionID = extensionID;
inline constexpr std::string_view minimumExtensionVersion = "0.4.0";

// Largest payload accepted from a client, and largest one sent to a client.
inline constexpr std::size_t maxInboundBytes = 16'777'216;
inline constexpr std::size_t maxOutboundBytes = 1'048'576;

const std::vector<std::string>& knownExtensionIDs();

// The extension's page in the browser's extension store.
std::string webStoreURL();

// The browser's extension-management page for the given extension, or for ours when none is given.
std::string chromeExtensionsPageURL(std::optional<std::string_view> id = std::nullopt);

// The Chromium-family browsers that may start the host, by their browser identifiers.
const std::set<std::string>& chromiumBrowserBundleIDs();

// Where each browser is installed on Linux, by browser identifier: the executable that starts
// native-messaging hosts. A process counts as that browser only when its executable is one of these
// files and the file and every folder above it are root's and writable by nobody else. A browser
// the table does not list (one that has no Linux build) can never be identified.
const std::map<std::string, std::vector<std::string>>& trustedBrowserInstalls();

}  // namespace zelvora::BridgeConstants
