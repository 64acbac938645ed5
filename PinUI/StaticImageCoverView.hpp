// StaticImageCoverView: the still of a sleeping web pin's page laid over the new web view while
// that page loads, so the pin looks unchanged until the page has settled. Rounded like the pin,
// the still stretched to its bounds; it never takes the mouse, so clicks reach the page below.
// Main actor only.
#pragma once

#include <memory>

#include "PinCore/CapturedFrame.hpp"
#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora {

class StaticImageCoverView final : public ui::View {
 public:
  StaticImageCoverView(ui::UiContext& ui, const Rect& frame, ImageRef image);

  const std::shared_ptr<ui::Layer>& imageLayer() const { return imageLayer_; }

  void layout() override;
  std::shared_ptr<ui::View> hitTest(Point) override { return nullptr; }

 private:
  ui::UiContext& ui_;
  std::shared_ptr<ui::Layer> imageLayer_;
};

}  // namespace zelvora
