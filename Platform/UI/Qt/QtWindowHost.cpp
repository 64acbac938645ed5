#include "Platform/UI/Qt/QtWindowHost.hpp"


#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Qt/PaintedShape.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtKeyGate.hpp"
#include "Platform/UI/Qt/QtKeyMap.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"
#include "Platform/UI/Qt/QtWindowFlags.hpp"
#include "Platform/UI/Qt/ViewTreePainter.hpp"
#include "Platform/UI/Qt/WidgetFade.hpp"
#include "Platform/UI/Qt/X11WindowProperties.hpp"

namespace zelvora::ui::qt {

namespace {

// Below this alpha a window is taken off the screen: without a compositor it could not be see-through.
constexpr double kUnmapAlpha = 0.01;
// A frame from the window manager that differs from the model's by at most this is the same frame.
constexpr int kFrameSlop = 1;
constexpr int kClickSlop = 4;

bool layerTreeAnimates(const Layer& layer) {
  if (layer.hasAnimations()) return true;
  return std::any_of(layer.sublayers().begin(), layer.sublayers().end(),
                     [](const auto& sublayer) { return layerTreeAnimates(*sublayer); });
}

bool viewTreeAnimates(const View& view) {
  if (view.layer() && layerTreeAnimates(*view.layer())) return true;
  return std::any_of(view.subviews().begin(), view.subviews().end(),
                     [](const auto& subview) { return viewTreeAnimates(*subview); });
}

}  // namespace

// Paints what lies above the embedded widgets; it is never hit by the mouse.
class EmbedOverlay final : public QWidget {
 public:
  explicit EmbedOverlay(QtWindowHost& host) : QWidget(&host), host_(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    host_.paintContent(painter, true);
  }

 private:
  QtWindowHost& host_;
};

QtWindowHost::QtWindowHost(QtBackend& backend, const Window& window)
    : QWidget(nullptr, windowFlagsFor(window)),
      backend_(backend),
      window_(window),
      clicks_(QGuiApplication::styleHints()->mouseDoubleClickInterval(), kClickSlop) {
  // Every host may be see-through: opaque windows paint their whole background themselves.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_ShowWithoutActivating, showsWithoutActivating(window));
  setMouseTracking(true);
  setFocusPolicy(window.canBecomeKey() ? Qt::StrongFocus : Qt::NoFocus);
  setWindowTitle(QString::fromStdString(window.title()));
  scrollEnd_.setSingleShot(true);
  scrollEnd_.setInterval(scrollEndMs);
  QObject::connect(&scrollEnd_, &QTimer::timeout, this, [this] { endScroll(); });
  // The native window exists from the start, so run-time flags can go through its handle.
  winId();
  syncFrame();
  syncX11Properties();
}

QtWindowHost::~QtWindowHost() = default;

std::optional<QRect> QtWindowHost::modelGeometry() const {
  // The window manager draws a titled window's title bar; the widget is the content.
  const Rect frame = window_.frame();
  return backend_.mapper().toQt(window_.style().titled ? window_.contentRect(frame) : frame);
}

void QtWindowHost::syncFrame() {
  // A frame with no place on the screen leaves the window where it is.
  const auto target = modelGeometry();
  if (!target || *target == geometry()) return;
  applyingFrame_ = true;
  setGeometry(*target);
  applyingFrame_ = false;
  layoutEmbeds();
}

void QtWindowHost::syncFlags() {
  QWindow* handle = windowHandle();
  if (!handle) return;
  const Qt::WindowFlags wanted = windowFlagsFor(window_);
  if (handle->flags() == wanted) return;
  // The widget's own record follows without telling the window system (which setWindowFlags
  // would do by hiding and recreating the window); the window handle tells it in place.
  overrideWindowFlags(wanted);
  handle->setFlags(wanted);
  setAttribute(Qt::WA_ShowWithoutActivating, showsWithoutActivating(window_));
}

void QtWindowHost::syncVisibility(bool orderedIn) {
  orderedIn_ = orderedIn;
  applyVisibility(true);
}

void QtWindowHost::applyVisibility(bool mayDeferUnmap) {
  const double alpha = std::clamp(window_.alphaValue(), 0.0, 1.0);
  if (QWindow* handle = windowHandle()) handle->setOpacity(alpha);
  // A minimised window keeps its place in the taskbar, where the user can bring it back: it is
  // iconified, not unmapped.
  if (window_.isMiniaturized()) {
    if (isVisible() && !isMinimized()) showMinimized();
    return;
  }
  if (orderedIn_ && isMinimized()) showNormal();
  const bool shown = orderedIn_ && alpha >= kUnmapAlpha;
  if (shown == isVisible()) return;
  // A window manager may take an unmap that is followed at once by a map in the wrong order and
  // leave the window withdrawn. A window ordered out and in again within one turn (a new pin window
  // is shown, hidden and shown while the shell places it) therefore never leaves the screen: the
  // unmap happens on the next turn, and only if the window is still meant to be hidden then.
  if (!shown && mayDeferUnmap && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    if (!unmapPending_) {
      unmapPending_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            unmapPending_ = false;
            applyVisibility(false);
          },
          Qt::QueuedConnection);
    }
    return;
  }
  setVisible(shown);
  // Qt may have made the native window anew before its first showing: set our properties on it.
  if (shown) syncX11Properties();
}

void QtWindowHost::syncX11Properties() {
  if (QWindow* handle = windowHandle()) {
    setX11WindowProperties(*handle, X11WindowState{
                                        .allSpaces = (window_.collectionBehavior() & 1u) != 0,
                                        .sharingNone = window_.sharingType() == SharingType::none,
                                        .ignoresMouse = window_.ignoresMouseEvents(),
                                    });
  }
}

void QtWindowHost::embed(const std::shared_ptr<View>& view, QWidget* widget) {
  widget->setParent(this);
  embeds_.push_back({view, widget, std::nullopt});
  if (!overlay_) overlay_ = new EmbedOverlay(*this);
  overlay_->setGeometry(rect());
  widget->show();
  overlay_->raise();
  overlay_->show();
  layoutEmbeds();
}

void QtWindowHost::layoutEmbeds() {
  for (auto& embed : embeds_) {
    auto view = embed.view.lock();
    if (!view || view->isHiddenOrHasHiddenAncestor()) {
      embed.snapshot.reset();
      embed.widget->hide();
      continue;
    }
    placeEmbed(embed, *view);
  }
  if (overlay_) overlay_->setGeometry(rect());
}

void QtWindowHost::placeEmbed(Embed& embed, const View& view) {
  QWidget& widget = *embed.widget;
  const double height = window_.contentBounds().height();
  const QRectF bounds(view.bounds().minX(), view.bounds().minY(), view.bounds().width(), view.bounds().height());
  const ViewPlacement placement = placementOf(view, height, backend_.now());
  widget.show();
  if (placement.effect.type() > QTransform::TxTranslate) {
    // A native widget cannot be scaled: a picture of it at its own size is painted, transformed.
    if (!embed.snapshot) {
      widget.setGeometry(viewToWidget(view, height).mapRect(bounds).toAlignedRect());
      embed.snapshot = widget.grab().toImage();
    }
    tuckAway(widget, widget.size());
    return;
  }
  embed.snapshot.reset();
  const QRect area = placement.toWidget.mapRect(bounds).toAlignedRect();
  const QRegion visible = placement.clip ? QRegion(placement.clip->toFillPolygon().toPolygon()).intersected(area)
                                         : QRegion(area);
  if (!placement.visible || visible.isEmpty()) {
    tuckAway(widget, area.size());
    return;
  }
  widget.setGeometry(area);
  if (visible == QRegion(area)) {
    widget.clearMask();
  } else {
    widget.setMask(visible.translated(-area.topLeft()));
  }
  setWidgetOpacity(widget, placement.opacity);
}

void QtWindowHost::tuckAway(QWidget& widget, QSize size) {
  widget.setGeometry(QRect(QPoint(-size.width() - 1, -size.height() - 1), size));
}

const QImage* QtWindowHost::snapshotOf(const View& view) const {
  for (const auto& embed : embeds_) {
    if (embed.snapshot && embed.view.lock().get() == &view) return &*embed.snapshot;
  }
  return nullptr;
}

void QtWindowHost::refresh() {
  if (!embeds_.empty()) layoutEmbeds();
  update();
}

bool QtWindowHost::isEmbedded(const View& view) const {
  return std::any_of(embeds_.begin(), embeds_.end(), [&](const Embed& embed) {
    return !embed.snapshot && embed.view.lock().get() == &view;
  });
}

bool QtWindowHost::hasLayerAnimations() const {
  const auto& content = window_.contentView();
  return content && viewTreeAnimates(*content);
}

void QtWindowHost::paintContent(QPainter& painter, bool aboveEmbeds) {
  const auto& content = window_.contentView();
  if (!aboveEmbeds) {
    const Color background = window_.backgroundColor();
    if (window_.isOpaque() || background.alpha > 0) {
      painter.save();
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(rect(), toQColor(window_.isOpaque() ? background.withAlpha(1) : background));
      painter.restore();
    }
  }
  if (!content) return;
  ViewPaintContext paintContext{
      .now = backend_.now(),
      .contentHeight = window_.contentBounds().height(),
      .appearance = backend_.context().appearance().appearance(),
      .isEmbedded = [this](const View& view) { return isEmbedded(view); },
      .snapshotOf = [this](const View& view) { return snapshotOf(view); },
  };
  const PaintPass pass = embeds_.empty() ? PaintPass::all : aboveEmbeds ? PaintPass::aboveEmbeds : PaintPass::belowEmbeds;
  paintViewTree(painter, *content, paintContext, pass);
}

void QtWindowHost::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (shapesToPaintedPixels()) {
    paintShaped(painter);
  } else {
    if (boundingShape_ && windowHandle()) setBoundingShape(*windowHandle(), std::nullopt);
    boundingShape_.reset();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintContent(painter, false);
  }
  if (overlay_) overlay_->update();
}

bool QtWindowHost::shapesToPaintedPixels() {
  return !window_.isOpaque() && windowHandle() && isOnX11() && !compositingManagerRuns(*windowHandle());
}

void QtWindowHost::paintShaped(QPainter& painter) {
  // Painted once into a picture, which both goes on the screen and gives the shape.
  const qreal scale = devicePixelRatioF();
  QImage frame(size() * scale, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(scale);
  frame.fill(Qt::transparent);
  {
    QPainter offscreen(&frame);
    paintContent(offscreen, false);
  }
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(0, 0), frame);
  if (!embeds_.empty()) {
    // The embedded widgets and what lies above them show too.
    QPainter offscreen(&frame);
    paintContent(offscreen, true);
    for (const auto& embed : embeds_) {
      if (!embed.widget->isVisible()) continue;
      const QRegion mask = embed.widget->mask();
      const QRegion shown = mask.isEmpty() ? QRegion(embed.widget->geometry()) : mask.translated(embed.widget->pos());
      for (const QRect& part : shown) offscreen.fillRect(part, Qt::black);
    }
  }
  QRegion shape = paintedRegion(frame);
  if (boundingShape_ && *boundingShape_ == shape) return;
  setBoundingShape(*windowHandle(), shape);
  boundingShape_ = std::move(shape);
}

bool QtWindowHost::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    sendMagnify(static_cast<QNativeGestureEvent*>(event));
    return true;
  }
  return QWidget::event(event);
}

void QtWindowHost::sendMagnify(QNativeGestureEvent* event) {
  // A pinch arrives as a begin, zoom steps (each a change of scale) and an end.
  EventPhase phase = EventPhase::changed;
  switch (event->gestureType()) {
    case Qt::BeginNativeGesture: phase = EventPhase::began; break;
    case Qt::EndNativeGesture: phase = EventPhase::ended; break;
    case Qt::ZoomNativeGesture: break;
    default: return;
  }
  auto modelEvent = makeMouseEvent(EventType::magnify, backend_.mapper().fromQt(event->globalPosition()), 0,
                                   modifierFlagsForQt(static_cast<unsigned>(event->modifiers())));
  if (!modelEvent) return;
  modelEvent->phase = phase;
  if (event->gestureType() == Qt::ZoomNativeGesture) modelEvent->magnification = event->value();
  backend_.dispatch(*modelEvent);
  event->accept();
}

void QtWindowHost::sendMouse(EventType type, QMouseEvent* event, int clickCount) {
  const Point location = backend_.mapper().fromQt(event->globalPosition());
  auto modelEvent =
      makeMouseEvent(type, location, clickCount, modifierFlagsForQt(static_cast<unsigned>(event->modifiers())));
  if (modelEvent) backend_.dispatch(*modelEvent);
  event->accept();
}

void QtWindowHost::mousePressEvent(QMouseEvent* event) {
  const int count = clicks_.press(event->globalPosition().toPoint(), event->timestamp(), int(event->button()));
  if (event->button() == Qt::LeftButton) sendMouse(EventType::leftMouseDown, event, count);
  if (event->button() == Qt::RightButton) sendMouse(EventType::rightMouseDown, event, count);
}

void QtWindowHost::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) sendMouse(EventType::leftMouseUp, event, clicks_.current());
  if (event->button() == Qt::RightButton) sendMouse(EventType::rightMouseUp, event, clicks_.current());
}

void QtWindowHost::mouseMoveEvent(QMouseEvent* event) {
  EventType type = EventType::mouseMoved;
  if (event->buttons() & Qt::LeftButton) type = EventType::leftMouseDragged;
  else if (event->buttons() & Qt::RightButton) type = EventType::rightMouseDragged;
  sendMouse(type, event, 0);
}

void QtWindowHost::leaveEvent(QEvent* event) {
  // Tracking areas learn where the pointer is only from mouse events: without this one, a view
  // would never hear the pointer leave for a place outside our windows. Sent on a later turn, since
  // a window may hear the pointer leave while the model is hiding it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
        const auto modifiers = modifierFlagsForQt(static_cast<unsigned>(QGuiApplication::keyboardModifiers()));
        const Point location = backend_.mapper().fromQt(QPointF(QCursor::pos()));
        auto moved = makeMouseEvent(EventType::mouseMoved, location, 0, modifiers);
        if (moved) backend_.dispatch(*moved);
      },
      Qt::QueuedConnection);
  QWidget::leaveEvent(event);
}

void QtWindowHost::wheelEvent(QWheelEvent* event) {
  auto modelEvent = makeMouseEvent(EventType::scrollWheel, backend_.mapper().fromQt(event->globalPosition()), 0,
                                   modifierFlagsForQt(static_cast<unsigned>(event->modifiers())));
  if (!modelEvent) return;
  const bool precise = !event->pixelDelta().isNull();
  const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
  modelEvent->scrollingDeltaX = delta.x();
  modelEvent->scrollingDeltaY = delta.y();
  modelEvent->hasPreciseScrollingDeltas = precise;
  modelEvent->isDirectionInvertedFromDevice = event->inverted();
  modelEvent->phase = scrolling_ ? EventPhase::changed : EventPhase::began;
  scrolling_ = true;
  lastScrollLocation_ = modelEvent->locationInScreen;
  scrollEnd_.start();
  backend_.dispatch(*modelEvent);
  event->accept();
}

void QtWindowHost::endScroll() {
  if (!scrolling_) return;
  scrolling_ = false;
  auto ended = makeMouseEvent(EventType::scrollWheel, lastScrollLocation_, 0);
  if (!ended) return;
  ended->phase = EventPhase::ended;
  backend_.dispatch(*ended);
}

void QtWindowHost::sendKey(QKeyEvent* event, EventType type) {
  const auto modelEvent = modelKeyEvent(*event, type);
  if (!modelEvent) {
    event->ignore();
    return;
  }
  backend_.routeKey(*event, *modelEvent);
  event->accept();
}

void QtWindowHost::keyPressEvent(QKeyEvent* event) { sendKey(event, EventType::keyDown); }
void QtWindowHost::keyReleaseEvent(QKeyEvent* event) { sendKey(event, EventType::keyUp); }

void QtWindowHost::closeEvent(QCloseEvent* event) {
  // The close button asks the model, which decides (and tells us through windowClosed).
  event->ignore();
  if (auto window = backend_.context().windows().window(window_.windowNumber())) window->close();
}

void QtWindowHost::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  auto window = backend_.context().windows().window(window_.windowNumber());
  if (!window) return;
  if (isMinimized() && !window->isMiniaturized()) {
    window->miniaturize();
  } else if (!isMinimized() && window->isMiniaturized()) {
    window->deminiaturize();
  }
}

void QtWindowHost::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  reportFrameFromSystem();
}

void QtWindowHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutEmbeds();
  reportFrameFromSystem();
}

void QtWindowHost::reportFrameFromSystem() {
  // Only titled windows have a frame the user can drag through the window manager; the others move
  // only when the model moves them, so a late notice about an older position must not win.
  if (applyingFrame_ || !window_.style().titled || !isVisible() || window_.isAnimating()) return;
  const QRect wanted = modelGeometry().value_or(QRect());
  const QRect actual = geometry();
  const bool differs = std::abs(wanted.x() - actual.x()) > kFrameSlop || std::abs(wanted.y() - actual.y()) > kFrameSlop ||
                       std::abs(wanted.width() - actual.width()) > kFrameSlop ||
                       std::abs(wanted.height() - actual.height()) > kFrameSlop;
  if (!differs) return;
  auto window = backend_.context().windows().window(window_.windowNumber());
  if (!window) return;
  const Rect content = backend_.mapper().fromQt(actual);
  window->setFrame(window_.style().titled ? window->frameRect(content) : content);
}

}  // namespace zelvora::ui::qt
