// ChromeExtensionStatusResolver: turns one snapshot of the browser and our extension into the
// status rows of the Browser settings page. Pure; the extension controller calls it on the main
// actor (the status texts come from the localisation layer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PinCore/ChromeExtensionStatus.hpp"
#include "PinUI/ChromeExtensionRow.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

struct ChromeExtensionStatusResolver {
  // One summary row while there is at most one profile (or no browser), one row per profile from
  // two profiles on. Never empty.
  static std::vector<ChromeExtensionRow> resolve(const ChromeExtensionSnapshot& snapshot,
                                                 std::string_view minimumVersion, const L10n& l10n);

  // The letter on a profile's avatar: the first character of its name (or, without a name, of its
  // directory), upper-cased when ASCII; "C" when both are blank.
  static std::string avatarInitial(const ChromeProfileConfig& profile);
};

}  // namespace zelvora
