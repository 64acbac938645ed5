#include "PinUI/ExtensionGuideCopy.hpp"

#include <string_view>

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {
namespace {

// Stands in for the key caps inside the translated sentence, so the translation decides where
// they go.
constexpr std::string_view keyCapsPlace = "\uFFFC";

}  // namespace

ExtensionGuideCopy ExtensionGuideCopy::of(ExtensionGuideStage stage, const std::optional<Hotkey>& startPickingHotkey,
                                          const L10n& l10n) {
  const L10n::ExtensionGuide texts(l10n);
  if (stage == ExtensionGuideStage::waiting) return {texts.waitingHeadline(), texts.waitingDetail(), std::nullopt, {}};
  if (!startPickingHotkey) return {texts.connectedHeadline(), texts.connectedDetail(), std::nullopt, {}};

  const std::string detail = texts.connectedDetailWithHotkey(keyCapsPlace);
  ExtensionGuideCopy copy{texts.connectedHeadline(), {}, startPickingHotkey, {}};
  const std::size_t first = detail.find(keyCapsPlace);
  if (first == std::string::npos) {
    copy.detailPrefix = detail;
    return copy;
  }
  copy.detailPrefix = detail.substr(0, first);
  // Every further piece joins the suffix: a stray second place holds no key caps.
  std::size_t start = first + keyCapsPlace.size();
  for (std::size_t next = detail.find(keyCapsPlace, start); next != std::string::npos;
       next = detail.find(keyCapsPlace, start)) {
    copy.detailSuffix += detail.substr(start, next - start);
    start = next + keyCapsPlace.size();
  }
  copy.detailSuffix += detail.substr(start);
  return copy;
}

}  // namespace zelvora
