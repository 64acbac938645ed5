#include "Zelvora/AppVersion.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora::AppVersion {

std::string versionString(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build,
                          const L10n& l10n) {
  const L10n::App texts(l10n);
  if (!shortVersion) return texts.versionDevelopment();
  if (build && *build != *shortVersion) return texts.versionWithBuild(*shortVersion, *build);
  return texts.version(*shortVersion);
}

}  // namespace zelvora::AppVersion
