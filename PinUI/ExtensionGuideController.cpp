#include "PinUI/ExtensionGuideController.hpp"

#include <chrono>
#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/ExtensionGuideCardView.hpp"
#include "PinUI/FloatingCards.hpp"
#include "PinUI/PermissionGuidePlacement.hpp"

namespace zelvora {

using namespace ui;

namespace {

class CardContentView final : public View {
 public:
  bool isFlipped() const override { return true; }
};

}  // namespace

std::shared_ptr<ExtensionGuideController> ExtensionGuideController::make(UiContext& ui, const L10n& l10n,
                                                                         Environment environment) {
  return std::make_shared<ExtensionGuideController>(ui, l10n, std::move(environment));
}

ExtensionGuideController::ExtensionGuideController(UiContext& ui, const L10n& l10n, Environment environment)
    : ui_(ui), l10n_(l10n), environment_(std::move(environment)), model_(ui.observation()) {}

ExtensionGuideController::~ExtensionGuideController() { stopTimer(); }

double ExtensionGuideController::now() const {
  return std::chrono::duration<double>(ui_.env().now().time_since_epoch()).count();
}

const std::shared_ptr<Window>& ExtensionGuideController::panel() {
  if (panel_) return panel_;
  panel_ = PinFloatingPanel::make(ui_);
  std::weak_ptr<ExtensionGuideController> weak = weak_from_this();
  ExtensionGuideModel* model = &model_;
  const L10n* l10n = &l10n_;
  host_ = ui_.makeDeclarativeHost(
      [weak, model, l10n](const DeclarativeEnvironment& environment) {
        const ExtensionGuideCardView card{model->stage.get(), model->startPickingHotkey.get(), [weak] {
                                            if (auto self = weak.lock()) self->stop();
                                          }};
        return card.body(environment, *l10n);
      },
      PinMetrics::extensionGuideWidth);
  content_ = std::make_shared<CardContentView>();
  panel_->setContentView(content_);
  ui_.backend().showDeclarativeBody(*panel_, content_, *host_);
  return panel_;
}

void ExtensionGuideController::start() {
  stop();
  flow_ = ExtensionGuideFlow(now());
  model_.stage.set(ExtensionGuideStage::waiting);
  model_.startPickingHotkey.set(environment_.startPickingHotkey());
  std::weak_ptr<ExtensionGuideController> weak = weak_from_this();
  timer_ = ui_.scheduleTimer(
      {.interval = pollInterval, .tolerance = {}, .repeats = true, .mode = RunLoopMode::common}, [weak](UiTimer&) {
        if (auto self = weak.lock()) self->poll();
      });
  // A browser window already on screen gets the card without waiting for the first tick.
  poll();
}

void ExtensionGuideController::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void ExtensionGuideController::stop() {
  stopTimer();
  flow_.reset();
  if (panel_ && panel_->isVisible()) panel_->orderOut();
}

void ExtensionGuideController::notifyChromeExtensionConnected() {
  if (!flow_) return;
  flow_->markConnected(now());
  show(environment_.chromeWindowFrame());
}

void ExtensionGuideController::poll() {
  if (!flow_) return;
  const bool running = environment_.isChromeRunning();
  const auto frame = environment_.chromeWindowFrame();
  flow_->update(now(), running, frame.has_value());
  if (flow_->isFinished) {
    stop();
    return;
  }
  if (!flow_->isVisible) return;
  if (flow_->stage == ExtensionGuideStage::connected || frame) {
    show(frame);
  } else if (panel_ && panel_->isVisible()) {
    panel_->orderOut();
  }
}

void ExtensionGuideController::show(const std::optional<Rect>& chromeFrame) {
  model_.stage.set(flow_->stage);
  // Read at every showing, so a hotkey changed meanwhile shows at once.
  model_.startPickingHotkey.set(environment_.startPickingHotkey());
  const auto& shown = panel();
  layout(chromeFrame);
  if (!shown->isVisible()) shown->orderFrontRegardless();
}

void ExtensionGuideController::layout(const std::optional<Rect>& chromeFrame) {
  if (!content_) return;
  host_->renderIfNeeded();
  const Size size = host_->fittingSize();
  std::vector<Rect> visibleFrames;
  for (const auto& screen : ui_.screens().screens()) visibleFrames.push_back(screen.visibleFrame);
  const Rect target = PermissionGuidePlacement::frame(size, chromeFrame, visibleFrames);
  if (panel_->frame() != target) panel_->setFrame(target);
  host_->setSize(size);
}

}  // namespace zelvora
