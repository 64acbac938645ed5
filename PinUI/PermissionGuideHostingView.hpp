// The content view of the permission guide's panel: the declarative body (PermissionGuideView) over
// the application's icon (AppIconDragView), which it keeps on the body's icon node with the model's
// drag values. Its fitting size is the body's ideal size. Flipped, like the body. Main actor only.
#pragma once

#include <memory>

#include "PinUI/AppIconDragView.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PermissionGuideModel.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora {

class PermissionGuideHostingView final : public ui::View {
 public:
  // `icon`: the application's icon, for the drag view.
  static std::shared_ptr<PermissionGuideHostingView> make(ui::UiContext& ui, PermissionGuideModel& model,
                                                          const L10n& l10n, std::optional<ui::ImageRef> icon);

  ui::DeclarativeHost& host() { return *host_; }
  const std::shared_ptr<AppIconDragView>& iconView() const { return icon_; }
  // The body's ideal size, after any pending render.
  Size fittingSize();
  // Hands the body to the backend; once the view is the content of `window`.
  void showBody(const ui::Window& window);
  // Copies the model's drag values into the icon view and puts it on the icon node.
  void syncIcon();

  bool isFlipped() const override { return true; }
  void layout() override;

  PermissionGuideHostingView(ui::UiContext& ui, PermissionGuideModel& model, const L10n& l10n);

 private:
  ui::UiContext& ui_;
  PermissionGuideModel& model_;
  std::unique_ptr<ui::DeclarativeHost> host_;
  std::shared_ptr<ui::View> body_;
  std::shared_ptr<AppIconDragView> icon_;
};

}  // namespace zelvora
