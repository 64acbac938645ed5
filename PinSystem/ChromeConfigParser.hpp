// ChromeConfigParser: reads the browser's own files: the profile list of "Local State" and the
// extension settings of each profile's "Secure Preferences" and "Preferences". Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "PinCore/ChromeExtensionStatus.hpp"

namespace zelvora {

// One profile of "Local State".
struct ChromeLocalStateProfile {
  std::string directory;    // its folder inside the user data folder
  std::string displayName;
  std::optional<std::uint32_t> avatarColorARGB;  // alpha in the top byte

  friend bool operator==(const ChromeLocalStateProfile&, const ChromeLocalStateProfile&) = default;
};

struct ChromeConfigParser {
  // Malformed files give no profiles at all.
  static std::vector<ChromeLocalStateProfile> parseLocalState(std::string_view bytes);
  // A file that is absent or malformed contributes no extension entries.
  static ChromeProfileExtensionState parseExtensionState(const std::optional<std::string>& securePreferences,
                                                         const std::optional<std::string>& preferences,
                                                         const std::vector<std::string>& extensionIDs);
  // The colour to show for a profile entry of "info_cache".
  static std::optional<std::uint32_t> resolveAvatarARGB(const nlohmann::json& entry);
};

}  // namespace zelvora
