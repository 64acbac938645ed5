// The extension install guide's card as a declarative body: the extension symbol on its tile (with
// a check badge once connected), the headline over the wrapping detail that names the hotkey, and
// the close button while waiting; 380 points wide on the floating card's rounded background. Main
// actor only.
#pragma once

#include <functional>
#include <optional>

#include "PinCore/Hotkey.hpp"
#include "PinUI/ExtensionGuideFlow.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct ExtensionGuideCardView {
  // Node ids tests look for.
  static constexpr const char* badgeId = "connectedBadge";
  static constexpr const char* headlineId = "headline";
  static constexpr const char* detailId = "detail";
  static constexpr const char* closeId = "close";

  ExtensionGuideStage stage = ExtensionGuideStage::waiting;
  std::optional<Hotkey> startPickingHotkey;
  std::function<void()> onClose;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment, const L10n& l10n) const;
};

}  // namespace zelvora
