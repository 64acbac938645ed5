#include "PinUI/PermissionGuideController.hpp"

#include <chrono>
#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PermissionGuidePlacement.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

namespace {

// The product's name, whatever the environment calls the application.
constexpr const char* kPanelTitle = "Zelvora";
constexpr const char* kApplicationSymbol = "pin.fill";

}  // namespace

std::shared_ptr<PermissionGuideController> PermissionGuideController::make(UiContext& ui, const L10n& l10n,
                                                                           Environment environment,
                                                                           std::optional<ImageRef> icon) {
  return std::make_shared<PermissionGuideController>(ui, l10n, std::move(environment), std::move(icon));
}

PermissionGuideController::PermissionGuideController(UiContext& ui, const L10n& l10n, Environment environment,
                                                     std::optional<ImageRef> icon)
    : ui_(ui), l10n_(l10n), environment_(std::move(environment)), icon_(std::move(icon)), model_(ui.observation()) {
  // Without a picture of its own the application shows its mark.
  if (!icon_) icon_ = ui.symbols().image(kApplicationSymbol, {PinMetrics::guideIconSize * 0.6, FontWeight::semibold});
}

PermissionGuideController::~PermissionGuideController() { stopTimer(); }

double PermissionGuideController::now() const {
  return std::chrono::duration<double>(ui_.env().now().time_since_epoch()).count();
}

const std::shared_ptr<Window>& PermissionGuideController::panel() {
  if (panel_) return panel_;
  const WindowStyle style{.titled = true, .closable = true, .utility = true, .nonActivating = true};
  panel_ = ui_.windows().makeWindow({}, style);
  panel_->setTitle(kPanelTitle);
  panel_->setLevel(WindowLevel::floating);
  panel_->setReleasedWhenClosed(false);
  panel_->setCollectionBehavior(CollectionBehavior::moveToActiveSpace | CollectionBehavior::fullScreenAuxiliary);
  panel_->setBackgroundColor(PinNSColor::bgWindow().resolved(ui_.colorContext()));
  panel_->setDelegate(std::weak_ptr<WindowDelegate>(shared_from_this()));
  content_ = PermissionGuideHostingView::make(ui_, model_, l10n_, icon_);
  panel_->setContentView(content_);
  content_->showBody(*panel_);
  return panel_;
}

void PermissionGuideController::start(Permission permission, PermissionGuideStage stage) {
  stop();
  flow_ = PermissionGuideFlow(permission, stage, now());
  model_.permission.set(permission);
  model_.stage.set(stage);
  model_.dragURL.set(environment_.appBundleURL);
  model_.appName.set(environment_.appName);
  model_.restartNote.set(environment_.runningApplicationsNeedRestart && permission == Permission::accessibility);
  if (content_) content_->syncIcon();
  tick_ = 0;
  lastEffective_ = environment_.isPermissionEffective(permission);
  std::weak_ptr<PermissionGuideController> weak = weak_from_this();
  timer_ = ui_.scheduleTimer(
      {.interval = pollInterval, .tolerance = {}, .repeats = true, .mode = RunLoopMode::common}, [weak](UiTimer&) {
        if (auto self = weak.lock()) self->poll();
      });
}

void PermissionGuideController::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void PermissionGuideController::stop() {
  ++generation_;
  stopTimer();
  flow_.reset();
  if (panel_ && panel_->isVisible()) panel_->orderOut();
}

void PermissionGuideController::windowWillClose(Window&) {
  ++generation_;
  stopTimer();
  flow_.reset();
}

void PermissionGuideController::poll() {
  if (!flow_) return;
  ++tick_;
  if (tick_ % permissionPollTicks == 0) lastEffective_ = environment_.isPermissionEffective(flow_->permission);
  const auto frame = environment_.settingsWindowFrame();
  const bool wasGranted = flow_->stage == PermissionGuideStage::granted;
  const bool settingsVisible = frame.has_value() || environment_.showsWithoutSettingsWindow;
  flow_->update(now(), settingsVisible, lastEffective_);
  if (!wasGranted && flow_->stage == PermissionGuideStage::granted && onGranted) {
    const auto generation = generation_;
    onGranted(flow_->permission);
    // The owner may have started or stopped the guide meanwhile; that guide runs on its own.
    if (generation != generation_ || !flow_) return;
  }
  if (flow_->isFinished) {
    stop();
    return;
  }
  if (!flow_->isVisible) return;
  model_.stage.set(flow_->stage);
  const auto& shown = panel();
  layout(frame);
  if (!shown->isVisible()) shown->orderFrontRegardless();
}

void PermissionGuideController::layout(const std::optional<Rect>& settingsFrame) {
  if (!content_) return;
  const Size fitting = content_->fittingSize();
  const Size size = panel_->frameRect({0, 0, fitting.width, fitting.height}).size;
  std::vector<Rect> visibleFrames;
  for (const auto& screen : ui_.screens().screens()) visibleFrames.push_back(screen.visibleFrame);
  const Rect target = PermissionGuidePlacement::frame(size, settingsFrame, visibleFrames);
  if (panel_->frame() != target) panel_->setFrame(target);
}

}  // namespace zelvora
