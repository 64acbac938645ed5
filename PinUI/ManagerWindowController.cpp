#include "PinUI/ManagerWindowController.hpp"

#include <chrono>

#include "PinUI/ManagerWindowFrame.hpp"

namespace zelvora {

using namespace ui;

namespace {
constexpr auto kZoomDuration = std::chrono::milliseconds(200);
constexpr CubicBezier kZoomCurve{0.42, 0, 0.58, 1};
}  // namespace

class ManagerWindowController::Delegate final : public WindowDelegate {
 public:
  explicit Delegate(ManagerWindowController& owner) : owner_(owner) {}

  void windowWillClose(Window&) override { owner_.windowDidClose(); }
  void windowDidMiniaturize(Window&) override { owner_.windowDidMiniaturize(); }
  void windowDidDeminiaturize(Window&) override { owner_.windowDidDeminiaturize(); }
  void windowDidMove(Window&) override { owner_.saveFrame(); }
  void windowDidResize(Window&) override {
    owner_.saveFrame();
    if (owner_.split_) owner_.split_->layoutBodies();
  }
  bool windowShouldZoom(Window& window, const Rect& proposed) override { return owner_.windowShouldZoom(window, proposed); }

 private:
  ManagerWindowController& owner_;
};

ManagerWindowController::ManagerWindowController(UiContext& ui, ManagerModel& model, L10n& l10n,
                                                 foundation::UserDefaults defaults, ManagerPageViews pages,
                                                 ManagerBodyPresenter presenter)
    : ui_(ui),
      model_(model),
      l10n_(l10n),
      defaults_(std::move(defaults)),
      pages_(std::move(pages)),
      presenter_(std::move(presenter)),
      delegate_(std::make_shared<Delegate>(*this)) {}

ManagerWindowController::~ManagerWindowController() {
  if (split_) split_->viewWillDisappear();
}

void ManagerWindowController::show(ManagerPage page) {
  model_.setPage(page);
  if (!window_) makeWindow();
  hiddenForPicking_ = false;
  ui_.windows().setAppActive(true);
  window_->makeKeyAndOrderFront();
  split_->viewDidAppear();
  reportVisibility(true);
  // No field of the page starts with keyboard focus.
  std::weak_ptr<Window> weak = window_;
  focusReset_ = ui_.queue().after(runtime::Duration::zero(), [weak] {
    if (auto window = weak.lock()) window->makeFirstResponder(nullptr);
  });
}

void ManagerWindowController::hideForPicking() {
  if (!window_ || !window_->isVisible()) return;
  hiddenForPicking_ = true;
  split_->viewWillDisappear();
  window_->orderOut();
  reportVisibility(false);
}

void ManagerWindowController::restoreAfterPicking() {
  if (!hiddenForPicking_ || !window_) return;
  hiddenForPicking_ = false;
  // Back in front without taking key or activating the application.
  window_->orderFront();
  split_->viewDidAppear();
  reportVisibility(true);
}

bool ManagerWindowController::isVisible() const { return window_ && window_->isVisible(); }

void ManagerWindowController::makeWindow() {
  WindowStyle style;
  style.titled = true;
  style.closable = true;
  style.resizable = true;
  style.keyPolicy = KeyPolicy::normal;
  auto window = ui_.windows().makeWindow({{0, 0}, defaultContentSize}, style);
  split_ = ManagerSplitViewController::make(ui_, model_, l10n_, pages_);
  window->setContentView(split_->view());
  split_->installToolbar(*window);
  window->setMinSize(minimumWindowSize);
  window->setReleasedWhenClosed(false);
  window->setDelegate(delegate_);
  window->setFrame(window->frameRect({window->frame().origin, defaultContentSize}));
  restoreFrame(*window);
  window->setFrameAutosaveName(frameAutosaveName);
  autosaving_ = true;
  split_->splitView().setDividerPosition(ManagerSplitViewController::minimumSidebarWidth);
  split_->layoutBodies();
  window_ = std::move(window);
  split_->presentBodies(*window_, presenter_);
}

void ManagerWindowController::restoreFrame(Window& window) {
  std::optional<Rect> saved;
  if (const auto stored = defaults_.object(frameAutosaveName)) {
    if (const auto* text = std::get_if<std::string>(&*stored)) saved = decodeWindowFrame(*text);
  }
  if (!saved) {
    window.center();
    return;
  }
  const Rect frame = grownToMinimum(*saved, minimumWindowSize);
  if (frame != window.frame()) window.setFrame(frame);
}

void ManagerWindowController::saveFrame() {
  if (!autosaving_ || !window_) return;
  // A failed write keeps the value for this run; the next move or resize writes again.
  (void)defaults_.set(frameAutosaveName, encodeWindowFrame(window_->targetFrame()));
}

void ManagerWindowController::reportVisibility(bool visible) {
  auto report = onVisibilityChange;
  if (report) report(visible);
}

void ManagerWindowController::windowDidClose() {
  if (split_) split_->viewWillDisappear();
  reportVisibility(false);
}

void ManagerWindowController::windowDidMiniaturize() {
  if (split_) split_->viewWillDisappear();
  reportVisibility(false);
}

void ManagerWindowController::windowDidDeminiaturize() {
  if (split_) split_->viewDidAppear();
  reportVisibility(true);
}

bool ManagerWindowController::windowShouldZoom(Window& window, const Rect& proposed) {
  const Size defaultSize = window.frameRect({{0, 0}, defaultContentSize}).size;
  const auto screen = window.screen();
  if (!screen) return true;
  const auto fallback = zoomFallbackFrame(window.frame(), proposed, defaultSize, screen->visibleFrame);
  if (!fallback) return true;
  window.animateFrame(*fallback, kZoomDuration, kZoomCurve);
  return false;
}

}  // namespace zelvora
