#include "PinUI/PermissionGuideHostingView.hpp"

#include "PinUI/PermissionGuideView.hpp"

namespace zelvora {

using namespace ui;

namespace {

// The view the body is shown over: it lets the pointer through to the icon underneath, so a press
// on the icon starts its drag.
class BodyView final : public View {
 public:
  bool isFlipped() const override { return true; }
  std::shared_ptr<View> hitTest(Point) override { return nullptr; }
};

}  // namespace

PermissionGuideHostingView::PermissionGuideHostingView(UiContext& ui, PermissionGuideModel& model, const L10n& l10n)
    : ui_(ui), model_(model) {
  const PermissionGuideView view(model, l10n);
  host_ = ui.makeDeclarativeHost([view](const DeclarativeEnvironment& environment) { return view.body(environment); },
                                 PermissionGuideView::width);
}

std::shared_ptr<PermissionGuideHostingView> PermissionGuideHostingView::make(UiContext& ui, PermissionGuideModel& model,
                                                                             const L10n& l10n,
                                                                             std::optional<ImageRef> icon) {
  auto view = std::make_shared<PermissionGuideHostingView>(ui, model, l10n);
  view->icon_ = std::make_shared<AppIconDragView>(ui, std::move(icon));
  view->body_ = std::make_shared<BodyView>();
  view->body_->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
  // The icon below the body, so that the body's badge is drawn over it.
  view->addSubview(view->icon_);
  view->addSubview(view->body_);
  view->syncIcon();
  return view;
}

Size PermissionGuideHostingView::fittingSize() {
  host_->renderIfNeeded();
  return host_->fittingSize();
}

void PermissionGuideHostingView::showBody(const Window& window) { ui_.backend().showDeclarativeBody(window, body_, *host_); }

void PermissionGuideHostingView::syncIcon() {
  std::weak_ptr<View> weak = weak_from_this();
  PermissionGuideModel* model = &model_;
  const AppIconDragSource source{
      .url = model_.dragURL.get(),
      .lifted = model_.iconLifted.get(),
      .onLiftChange =
          [weak, model](bool lifted) {
            model->iconLifted.set(lifted);
            if (auto self = std::static_pointer_cast<PermissionGuideHostingView>(weak.lock())) self->syncIcon();
          },
  };
  source.update(*icon_);
  setNeedsLayout();
}

void PermissionGuideHostingView::layout() {
  body_->setFrame(bounds());
  host_->setSize(bounds().size);
  host_->renderIfNeeded();
  if (const auto* node = host_->layout().find(PermissionGuideView::iconId)) icon_->setFrame(node->frame);
}

}  // namespace zelvora
