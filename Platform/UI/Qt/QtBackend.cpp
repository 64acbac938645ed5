#include "Platform/UI/Qt/QtBackend.hpp"


#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/QtKeyGate.hpp"
#include "Platform/UI/Qt/QtMenuBuilder.hpp"
#include "Platform/UI/Qt/QtStatusArea.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"

namespace zelvora::ui::qt {

namespace {

Qt::CursorShape cursorShapeFor(CursorKind kind) {
  switch (kind) {
    case CursorKind::arrow: return Qt::ArrowCursor;
    case CursorKind::pointingHand: return Qt::PointingHandCursor;
    case CursorKind::openHand: return Qt::OpenHandCursor;
    case CursorKind::closedHand: return Qt::ClosedHandCursor;
    case CursorKind::crosshair: return Qt::CrossCursor;
    case CursorKind::iBeam: return Qt::IBeamCursor;
    case CursorKind::resizeLeftRight: return Qt::SizeHorCursor;
    case CursorKind::resizeUpDown: return Qt::SizeVerCursor;
  }
  return Qt::ArrowCursor;
}

}  // namespace

QtBackend::QtBackend() {
  tick_.setInterval(repaintInterval);
  QObject::connect(&tick_, &QTimer::timeout, [this] { onTick(); });
}

QtBackend::~QtBackend() {
  keyGate_.reset();
  tick_.stop();
  hosts_.clear();
}

void QtBackend::attach(UiContext& context) {
  context_ = &context;
  statusArea_ = std::make_unique<QtStatusArea>(context.symbols());
  keyGate_ = std::make_unique<QtKeyGate>(*this);
  updateScreens();
  auto* app = qGuiApp;
  auto onScreens = [this] { updateScreens(); };
  QObject::connect(app, &QGuiApplication::screenAdded, &tick_, onScreens);
  QObject::connect(app, &QGuiApplication::screenRemoved, &tick_, onScreens);
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, &tick_, onScreens);
}

QtCoordinateMapper QtBackend::mapper() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return QtCoordinateMapper(primary ? primary->geometry() : QRect());
}

void QtBackend::updateScreens() {
  if (!context_) return;
  const QtCoordinateMapper map = mapper();
  std::vector<Screen> screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&](const QScreen* screen) {
    screens.push_back(Screen{
        .frame = map.fromQt(screen->geometry()),
        .visibleFrame = map.fromQt(screen->availableGeometry()),
        .displayNumber = std::nullopt,
        .backingScale = screen->devicePixelRatio(),
    });
  };
  if (primary) add(primary);
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) add(screen);
  }
  context_->screens().setScreens(std::move(screens));
  // The flip follows the primary screen: every window goes where the model says, anew.
  for (auto& [number, host] : hosts_) host->syncFrame();
}

QtWindowHost* QtBackend::host(std::uint64_t windowNumber) const {
  const auto found = hosts_.find(windowNumber);
  return found == hosts_.end() ? nullptr : found->second.get();
}

void QtBackend::windowCreated(const Window& window) {
  hosts_[window.windowNumber()] = std::make_unique<QtWindowHost>(*this, window);
}

void QtBackend::syncFrameWithChildren(const Window& window) {
  if (auto* found = host(window.windowNumber())) found->syncFrame();
  for (const auto& child : window.childWindows()) syncFrameWithChildren(*child);
}

void QtBackend::windowFrameChanged(const Window& window) { syncFrameWithChildren(window); }

void QtBackend::windowAnimationStarted(const Window&) { updateTick(); }

void QtBackend::windowAnimationEnded(const Window& window) {
  syncFrameWithChildren(window);
  if (auto* found = host(window.windowNumber())) found->syncVisibility(orderedIn_[window.windowNumber()]);
  updateTick();
}

void QtBackend::windowPropertyChanged(const Window& window, WindowProperty property) {
  auto* found = host(window.windowNumber());
  if (!found) return;
  switch (property) {
    case WindowProperty::level: found->syncFlags(); break;
    case WindowProperty::ignoresMouseEvents:
      found->syncFlags();
      found->syncX11Properties();
      break;
    case WindowProperty::alphaValue: found->syncVisibility(orderedIn_[window.windowNumber()]); break;
    case WindowProperty::collectionBehavior:
    case WindowProperty::sharingType: found->syncX11Properties(); break;
    case WindowProperty::title: found->setWindowTitle(QString::fromStdString(window.title())); break;
    case WindowProperty::minSize:
    case WindowProperty::contentView:
    case WindowProperty::backgroundColor:
    case WindowProperty::isOpaque:
    case WindowProperty::hasShadow:
    case WindowProperty::frameAutosaveName: found->update(); break;
  }
}

void QtBackend::windowChildAdded(const Window& parent, const Window& child) {
  auto* parentHost = host(parent.windowNumber());
  auto* childHost = host(child.windowNumber());
  if (!parentHost || !childHost || !childHost->windowHandle()) return;
  childHost->windowHandle()->setTransientParent(parentHost->windowHandle());
  childHost->syncFrame();
}

void QtBackend::windowChildRemoved(const Window&, const Window& child) {
  auto* childHost = host(child.windowNumber());
  if (childHost && childHost->windowHandle()) childHost->windowHandle()->setTransientParent(nullptr);
}

void QtBackend::windowOrderChanged(const std::vector<const Window*>& bottomToTop) {
  for (auto& [number, ordered] : orderedIn_) ordered = false;
  for (const Window* window : bottomToTop) orderedIn_[window->windowNumber()] = true;
  for (auto& [number, host] : hosts_) host->syncVisibility(orderedIn_[number]);
  // X11 has no numeric levels: raising in the model's order, bottom first, leaves the top one on top.
  // (Offscreen has no stacking to set.)
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  for (const Window* window : bottomToTop) {
    if (auto* found = host(window->windowNumber()); found && found->isVisible()) found->raise();
  }
  if (runningAlert_) runningAlert_->raise();
}

void QtBackend::setRunningAlert(QWidget* alert) {
  runningAlert_ = alert;
  if (alert && alert->isVisible()) alert->raise();
}

void QtBackend::showDeclarativeBody(const Window& window, const std::shared_ptr<View>& view, DeclarativeHost& host) {
  qt::showDeclarativeBody(*this, window, view, host);
}

void QtBackend::beep() { QApplication::beep(); }

void QtBackend::keyWindowChanged(const Window* key, bool) {
  if (!key) return;
  // Best effort: the window manager decides whether a window takes focus.
  if (auto* found = host(key->windowNumber()); found && found->isVisible() && found->windowHandle()) {
    found->windowHandle()->requestActivate();
  }
}

void QtBackend::windowClosed(const Window& window) {
  orderedIn_.erase(window.windowNumber());
  hosts_.erase(window.windowNumber());
  updateTick();
}

void QtBackend::windowNeedsDisplay(const Window& window) {
  if (auto* found = host(window.windowNumber())) found->refresh();
  updateTick();
}

void QtBackend::cursorChanged(CursorKind kind) {
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(cursorShapeFor(kind)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(cursorShapeFor(kind)));
  }
}

std::optional<Size> QtBackend::menuSize(const Menu& menu) {
  if (!context_) return std::nullopt;
  const BuiltMenu built = buildQMenu(menu, &context_->symbols());
  const QSize hint = built.menu->sizeHint();
  return Size{static_cast<double>(hint.width()), static_cast<double>(hint.height())};
}

void QtBackend::statusItemChanged(const StatusItem& item) {
  if (statusArea_) statusArea_->show(item);
}

void QtBackend::embed(const Window& window, const std::shared_ptr<View>& view, QWidget* widget) {
  if (auto* found = host(window.windowNumber())) found->embed(view, widget);
}

bool QtBackend::isHost(const QWidget* widget) const {
  return std::any_of(hosts_.begin(), hosts_.end(), [widget](const auto& entry) { return entry.second.get() == widget; });
}

void QtBackend::routeKey(QKeyEvent& qtEvent, const Event& event) {
  if (!context_) return;
  if (keyGate_) {
    if (auto passed = keyGate_->takePassed(qtEvent)) {
      context_->events().route(*passed);
      return;
    }
  }
  context_->events().dispatch(event);
}

void QtBackend::dispatch(const Event& event) {
  if (context_) context_->events().dispatch(event);
}

void QtBackend::updateTick() {
  bool animating = false;
  for (const auto& [number, host] : hosts_) {
    // A window fading in from nothing animates before it is mapped.
    const bool windowAnimates = orderedIn_.contains(number) && orderedIn_.at(number) && host->window().isAnimating();
    if (windowAnimates || (host->isVisible() && host->hasLayerAnimations())) {
      animating = true;
      break;
    }
  }
  if (animating && !tick_.isActive()) tick_.start();
  if (!animating && tick_.isActive()) tick_.stop();
}

void QtBackend::onTick() {
  // Painting reads the values at this moment; the model ends the animations on its own clock.
  for (auto& [number, host] : hosts_) {
    if (host->window().isAnimating()) {
      syncFrameWithChildren(host->window());
      host->syncVisibility(orderedIn_[number]);
    }
    if (host->isVisible()) host->refresh();
  }
  updateTick();
}

}  // namespace zelvora::ui::qt
