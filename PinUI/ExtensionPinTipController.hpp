// ExtensionPinTipController: the small card that recommends the browser extension right under a new
// capture pin of a browser window. It follows the pin (a 0.15 s common-mode timer), fades out by
// itself 10 s after it showed unless the pointer rests on it, and offers install, don't-show-again
// and close. The owner decides whether to show it and handles the two buttons. Every showing and
// every dismissal starts a new session, so delayed work of an older one does nothing. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// What the card reads: where its arrow sits, from its leading edge.
class ExtensionPinTipModel {
 public:
  explicit ExtensionPinTipModel(ui::ObservationCenter& observation);
  ui::Observed<double> arrowLeading;
};

class ExtensionPinTipController final : public std::enable_shared_from_this<ExtensionPinTipController> {
 public:
  static constexpr runtime::Duration followInterval = std::chrono::milliseconds(150);
  static constexpr runtime::Duration autoFadeDelay = std::chrono::seconds(10);
  static constexpr runtime::Duration fadeDuration = std::chrono::milliseconds(250);

  // The frame of the pin being followed (screen coordinates, y up); none once the pin is gone.
  using PinFrameProvider = std::function<std::optional<Rect>()>;

  static std::shared_ptr<ExtensionPinTipController> make(ui::UiContext& ui, const L10n& l10n);
  ExtensionPinTipController(ui::UiContext& ui, const L10n& l10n);
  ~ExtensionPinTipController();
  ExtensionPinTipController(const ExtensionPinTipController&) = delete;
  ExtensionPinTipController& operator=(const ExtensionPinTipController&) = delete;

  // Called after the install button dismissed the tip.
  std::function<void()> onInstall;
  // Called after the don't-show-again button dismissed the tip.
  std::function<void()> onDismissForever;

  // Shows the tip under the pin the provider reports, replacing a tip already shown; nothing shows
  // when the provider reports no frame.
  void show(PinFrameProvider pinFrameProvider);
  // Hides the tip and stops following and fading; safe at any time.
  void dismiss();
  bool isVisible() const { return panel_ && panel_->isVisible(); }

  // The pointer entered or left the card.
  void hoverChanged(bool hovering);

  ExtensionPinTipModel& model() { return model_; }
  bool isFollowing() const { return followTimer_ != nullptr; }
  bool isFadingOut() const { return isFadingOut_; }
  const std::shared_ptr<ui::Window>& panelIfMade() const { return panel_; }
  ui::DeclarativeHost* hostIfMade() const { return host_.get(); }

 private:
  void follow();
  void layout(const Rect& pinFrame);
  void scheduleAutoFade();
  void beginFadeOut(std::uint64_t session);
  void stopFollowing();
  const std::shared_ptr<ui::Window>& panel();

  ui::UiContext& ui_;
  const L10n& l10n_;
  ExtensionPinTipModel model_;
  PinFrameProvider pinFrameProvider_;
  std::shared_ptr<ui::UiTimer> followTimer_;
  ui::ScheduledWork autoFadeWork_;
  bool isHovered_ = false;
  bool isFadingOut_ = false;
  std::uint64_t session_ = 0;
  // Declared before the panel, so that the panel that shows the body goes first.
  std::unique_ptr<ui::DeclarativeHost> host_;
  std::shared_ptr<ui::View> content_;
  std::shared_ptr<ui::Window> panel_;
};

}  // namespace zelvora
