// The application's icon in the permission guide, which the user can drag into the settings list:
// the drag carries the application's file URL. It fades while lifted, shows an open hand over
// itself when there is something to drag, never moves its window and takes the first click of an
// inactive panel. AppIconDragSource is the declarative side: it copies its values into the view on
// every update. Main actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora {

class AppIconDragView final : public ui::View {
 public:
  // The name the drag's picture goes by.
  static constexpr const char* dragImageName = "applicationIcon";

  // `icon`: the application's icon, taken once now.
  AppIconDragView(ui::UiContext& ui, std::optional<ui::ImageRef> icon);

  const std::optional<std::string>& url() const { return url_; }
  void setURL(std::optional<std::string> url);
  bool lifted() const { return lifted_; }
  // Redisplays only when the value changes.
  void setLifted(bool lifted);
  void setOnLiftChange(std::function<void(bool)> onLiftChange) { onLiftChange_ = std::move(onLiftChange); }
  // The opacity the icon is drawn at.
  double iconOpacity() const;

  void draw(ui::Canvas& canvas) override;
  bool acceptsFirstMouse(const ui::Event&) const override { return true; }
  bool mouseDown(const ui::Event&) override { return true; }
  bool mouseDragged(const ui::Event& event) override;
  // The open hand follows the bounds.
  void updateTrackingAreas() override { rebuildCursorRects(); }

 private:
  void rebuildCursorRects();

  ui::UiContext& ui_;
  std::optional<std::string> url_;
  bool lifted_ = false;
  std::function<void(bool)> onLiftChange_ = [](bool) {};
  std::optional<ui::ImageRef> icon_;
};

struct AppIconDragSource {
  std::optional<std::string> url;
  bool lifted = false;
  std::function<void(bool)> onLiftChange;

  void update(AppIconDragView& view) const;
};

}  // namespace zelvora
