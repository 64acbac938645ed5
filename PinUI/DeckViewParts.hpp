// The small views the deck furniture is made of, beside the interface's one-line TextLabelView: an
// image view that scales its picture proportionally inside rounded, clipping corners, a round
// symbol button that acts on a click released over it, and a view that lets every click pass. Made
// in code only. Main actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "PinUI/TextLabelView.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// A picture scaled proportionally, up or down, to fit the bounds; a template picture is drawn in
// its tint. The backing layer rounds and clips the corners.
class DeckImageView final : public ui::View {
 public:
  DeckImageView(ui::Compositor& compositor, double cornerRadius);

  const std::optional<ui::ImageRef>& image() const { return image_; }
  void setImage(std::optional<ui::ImageRef> image, std::optional<ui::Color> tint);
  std::optional<ui::Color> tint() const { return layer()->contentsTint; }
  void setBackgroundColor(std::optional<ui::Color> color);
  void layout() override;

 private:
  std::optional<ui::ImageRef> image_;
};

// A round borderless button showing one symbol on a hover fill; `action` runs when a press on it
// is released over it. It takes the first click even while the application is inactive.
class DeckActionButton final : public ui::View {
 public:
  DeckActionButton(ui::UiContext& ui, const std::string& symbol, double side);

  std::function<void()> action;
  const std::optional<ui::ImageRef>& image() const { return image_; }

  bool acceptsFirstMouse(const ui::Event&) const override { return true; }
  bool mouseDown(const ui::Event&) override { return true; }
  bool mouseDragged(const ui::Event&) override { return true; }
  bool mouseUp(const ui::Event& event) override;
  void layout() override;

 private:
  std::optional<ui::ImageRef> image_;
};

// Shows its layer over its siblings and never takes a click.
class PassThroughView final : public ui::View {
 public:
  using ui::View::View;
  std::shared_ptr<ui::View> hitTest(Point) override { return nullptr; }
};

}  // namespace zelvora
