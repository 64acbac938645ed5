// PinContentView: the content of a pin window that shows pictures rather than a live page: a capture
// pin's frames or a frozen still, cropped to the pinned region, with the hover border, the refresh
// shimmer, the attention flash, the state and notice capsule and the zoom HUD. It turns mouse,
// wheel and pinch input into the window's callbacks and keeps no engine state of its own: the
// window feeds it frames, the pin's state, the frozen flag and notices. Made in code only. Main
// actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinContentHost.hpp"
#include "PinUI/StatusCapsule.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "PinUI/ZoomHUDView.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinContentView final : public PinContentHost {
  struct MadeByMake {};

 public:
  static constexpr const char* shimmerKey = "pin.freezeShimmer";
  static constexpr const char* attentionKey = "attention";
  // How long a notice stays, counted from the latest one.
  static constexpr runtime::Duration noticeDuration = std::chrono::seconds(6);
  static constexpr double attentionDuration = 2.4;
  static constexpr double shimmerDuration = 1.2;

  // What the image layer was last laid out for; it is laid out again only when one of them changes.
  struct ImageLayoutKey {
    Rect bounds;
    Rect crop;
    Size pixelSize;
    friend bool operator==(const ImageLayoutKey&, const ImageLayoutKey&) = default;
  };
  struct Notice {
    std::string text;
    std::optional<StatusIndicator> indicator;
  };

  // `frame` is (0, 0, content width, content height). `ui` and `l10n` outlive the view.
  static std::shared_ptr<PinContentView> make(ui::UiContext& ui, const L10n& l10n, const Rect& frame);
  PinContentView(ui::UiContext& ui, const L10n& l10n, const Rect& frame, MadeByMake);

  // A double click on a capture pin that is not frozen; set by the window.
  std::function<void()> onDoubleClick;
  // Every single-click press, before a drag can start.
  std::function<void()> onPress;

  PinState state() const { return state_; }
  void setState(PinState state);
  bool isFrozen() const { return isFrozen_; }
  void setFrozen(bool frozen);

  // Puts the frame's pixels on screen, cropped to its crop; the pixels are shown, never copied.
  void show(const CapturedFrame& frame);
  // A transient notice over the state text for six seconds; a newer one restarts the six seconds.
  void show(const std::string& notice, std::optional<StatusIndicator> indicator);
  // Flashes the attention border and shows the message as a notice without a dot.
  void flashAttention(const std::string& message);
  // The sweeping highlight while a frozen picture is being refreshed.
  void setShimmering(bool on);
  bool isShimmering() const { return isShimmering_; }

  const std::optional<CapturedFrame>& currentFrame() const { return currentFrame_; }
  const std::optional<ImageLayoutKey>& lastImageLayoutKey() const { return lastImageLayoutKey_; }
  const std::optional<Notice>& notice() const { return notice_; }
  const std::shared_ptr<ui::Layer>& imageLayer() const { return imageLayer_; }
  const std::shared_ptr<ui::GradientLayer>& shimmerLayer() const { return shimmerLayer_; }
  const std::shared_ptr<ui::Layer>& borderLayer() const { return borderLayer_; }
  const std::shared_ptr<ui::Layer>& attentionLayer() const { return attentionLayer_; }
  const std::shared_ptr<StatusCapsule>& capsule() const { return capsule_; }
  const std::shared_ptr<ZoomHUDView>& zoomHUD() const { return zoomHUD_; }
  bool isDragArmed() const { return dragOffset_.has_value(); }

  // PinContentHost
  bool isHovered() const override { return isHovered_; }
  void setHovered(bool hovered) override;
  void showNotice(const std::string& notice) override { show(notice, std::nullopt); }
  void showZoomHUD(double zoom) override;
  void refreshLanguage() override { refreshState(); }
  void teardown() override;

  // View
  void layout() override;
  void updateTrackingAreas() override;
  bool acceptsFirstMouse(const ui::Event&) const override { return true; }
  std::shared_ptr<ui::Menu> menuForEvent(const ui::Event&) override;
  void mouseEntered(const ui::Event&) override;
  void mouseExited(const ui::Event&) override;
  bool mouseDown(const ui::Event& event) override;
  bool mouseDragged(const ui::Event& event) override;
  bool mouseUp(const ui::Event& event) override;
  bool scrollWheel(const ui::Event& event) override;
  bool magnify(const ui::Event& event) override;

 private:
  void attachBackingLayer();
  void refreshState();
  void layoutImageLayer();
  // Passes a zoom step on; a zero step only when it ends the gesture, so a gesture always ends.
  void sendZoom(double logScaleDelta, const ui::Event& event);

  ui::UiContext& ui_;
  const L10n& l10n_;
  PinState state_ = PinState::binding;
  bool isFrozen_ = false;
  bool isHovered_ = false;
  std::shared_ptr<ui::Layer> imageLayer_;
  std::optional<CapturedFrame> currentFrame_;
  std::optional<ImageLayoutKey> lastImageLayoutKey_;
  std::shared_ptr<ui::GradientLayer> shimmerLayer_;
  bool isShimmering_ = false;
  std::shared_ptr<ui::Layer> borderLayer_;
  std::shared_ptr<ui::Layer> attentionLayer_;
  std::shared_ptr<StatusCapsule> capsule_;
  std::shared_ptr<ZoomHUDView> zoomHUD_;
  std::optional<Point> dragOffset_;
  std::optional<Notice> notice_;
  ui::ScheduledWork noticeWork_;
};

}  // namespace zelvora
