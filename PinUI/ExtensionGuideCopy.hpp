// The texts of one extension-guide card: a headline and a detail line, which in the connected
// stage may carry the start-picking hotkey as key caps between a prefix and a suffix. Main actor
// (it reads the localisation layer).
#pragma once

#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"
#include "PinUI/ExtensionGuideFlow.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

struct ExtensionGuideCopy {
  std::string headline;
  std::string detailPrefix;
  std::optional<Hotkey> hotkey;  // drawn as key caps between prefix and suffix
  std::string detailSuffix;

  // `startPickingHotkey`: none when the user cleared it.
  static ExtensionGuideCopy of(ExtensionGuideStage stage, const std::optional<Hotkey>& startPickingHotkey,
                               const L10n& l10n);

  friend bool operator==(const ExtensionGuideCopy&, const ExtensionGuideCopy&) = default;
};

}  // namespace zelvora
