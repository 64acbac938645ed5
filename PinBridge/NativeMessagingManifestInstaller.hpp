// Writes the native-messaging manifest that lets Chromium-family browsers start Tessarine into each
// known browser's "NativeMessagingHosts" folder, rewriting a file only when its bytes differ.
// Stateless and synchronous; called on the main actor.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvora::NativeMessagingManifestInstaller {

inline constexpr const char* manifestFileName = "com.zelvora.bridge.json";

// Tessarine's executable ("tessarine") beside the running program, or beside `argv0` when given
// and the first place has none. Nothing when neither holds an executable file.
std::optional<std::string> defaultHostExecutablePath(const std::optional<std::string>& argv0 = std::nullopt);

// The folder that holds the browsers' configuration folders: "$XDG_CONFIG_HOME" when absolute,
// else "<home>/.config". Nothing when no home is known.
std::optional<std::string> defaultConfigFolder();

// The manifest's exact bytes: a pretty-printed object with sorted keys, "/" escaped and no newline
// after the closing brace.
std::string manifestText(const std::string& hostExecutable, const std::vector<std::string>& extensionIDs);

// Installs into the browsers' folders below `configFolder`: Google Chrome's always (creating its
// folders), the others only when the browser's folder exists. Returns the manifests that hold the
// current content afterwards, in folder order; nothing is written without a host executable.
std::vector<std::string> installIfNeeded(const std::optional<std::string>& hostExecutable,
                                         const std::vector<std::string>& extraExtensionIDs, bool forceRewrite,
                                         const std::string& configFolder);

// The same below defaultConfigFolder(); an empty list when there is none.
std::vector<std::string> installIfNeeded(const std::optional<std::string>& hostExecutable,
                                         const std::vector<std::string>& extraExtensionIDs, bool forceRewrite);

}  // namespace zelvora::NativeMessagingManifestInstaller
