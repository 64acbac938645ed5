#include "PinUI/ManagerSettings.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

ManagerSettings::ManagerSettings(const L10n& l10n)
    : chromeExtensionRows{ChromeExtensionRow{"chrome", "Google Chrome", std::nullopt, ChromeExtensionStatusTone::neutral,
                                             L10n::ExtensionStatus(l10n).notInstalled(),
                                             ChromeExtensionRowAction::install(std::nullopt)}} {}

}  // namespace zelvora
