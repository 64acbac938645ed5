// AppVersion: the version text the settings show, in the interface language, from the build's
// two facts: the version ("0.1.0", ZELVORA_VERSION) and the build number (ZELVORA_BUILD_NUMBER),
// which main reads once and hands to everything that shows or logs the version. Plain functions;
// main actor (the texts come from L10n).
#pragma once

#include <optional>
#include <string>

#include "PinUI/L10n.hpp"

namespace zelvora::AppVersion {

// No version: the development marker. A build that differs from the version: "Version 1.2 (34)",
// even an empty one. Otherwise (no build, or the build equal to the version): "Version 1.2".
// Empty texts are taken as they are, unlike the launch line's version (DiagnosticLines).
std::string versionString(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build,
                          const L10n& l10n);

}  // namespace zelvora::AppVersion
