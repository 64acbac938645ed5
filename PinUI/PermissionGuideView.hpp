// The permission guide's panel content as a declarative body: the application's icon with the
// stage's badge over its bottom-trailing corner, the headline over the wrapping detail, on a
// 380-point wide row whose height follows the texts. It reads everything from the model. The icon
// itself is an AppIconDragView that the hosting view keeps under the node "appIcon". Main actor only.
#pragma once

#include <optional>
#include <string>

#include "PinUI/L10n.hpp"
#include "PinUI/PermissionGuideModel.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class PermissionGuideView {
 public:
  static constexpr double width = 380;
  // Node ids tests and the hosting view look for.
  static constexpr const char* iconId = "appIcon";
  static constexpr const char* badgeId = "stageBadge";
  static constexpr const char* headlineId = "headline";
  static constexpr const char* detailId = "detail";
  static constexpr const char* noteId = "restartNote";

  PermissionGuideView(PermissionGuideModel& model, const L10n& l10n) : model_(model), l10n_(l10n) {}

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

  // The badge's symbol and tint for a stage; none while waiting.
  struct Badge {
    std::string symbol;
    ui::UiColor tint;
  };
  static std::optional<Badge> badge(PermissionGuideStage stage);
  // The badge over a guide's icon tile, shifted past its bottom-trailing corner; the extension
  // guide's connected card wears the same.
  static ui::ViewNode badgeNode(const Badge& badge);

 private:
  PermissionGuideModel& model_;
  const L10n& l10n_;
};

}  // namespace zelvora
