// QtWindowHost: the top-level widget that shows one model window: it takes the window's frame,
// flags, opacity and visibility from the model, paints its views and layers, hosts the child
// widgets of embedded views (with a transparent overlay for what lies above them), and turns Qt's
// input into model events for the event router. It decides nothing itself.
// Embedded widgets are clipped to every ancestor that masks to bounds and faded with their
// ancestors' alpha; at alpha 0 (or clipped away) a widget moves out of sight but stays shown, and
// under a scale it hides the same way while a snapshot of it is painted, scaled, in its place.
// A window that is not opaque, while no compositing manager runs, is shaped on X11 to the pixels
// it paints, so that its transparent parts show what lies below instead of black.
// Created and destroyed by QtBackend; GUI thread (the main actor) only.
#pragma once

#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/Model/Window.hpp"
#include "Platform/UI/Qt/ClickCounter.hpp"

class QNativeGestureEvent;

namespace zelvora::ui::qt {

class QtBackend;
class EmbedOverlay;

class QtWindowHost final : public QWidget {
 public:
  QtWindowHost(QtBackend& backend, const Window& window);
  ~QtWindowHost() override;

  const Window& window() const { return window_; }

  // Geometry from the model's frame now (the in-flight value while it animates).
  void syncFrame();
  // Flags that change while the window exists, through the window handle (never setWindowFlags,
  // which would hide and recreate it).
  void syncFlags();
  // Opacity, and whether the window is mapped: shown while the model orders it in and its alpha is
  // not nearly zero (without a compositor a window cannot be invisible and mapped).
  // Under a window manager the unmap waits for the next turn of the event loop (see the source).
  void syncVisibility(bool orderedIn);
  // X properties the toolkit has no word for: all spaces, capture exclusion.
  void syncX11Properties();

  // `widget` shows `view` from now on; the host owns it and keeps it on the view's frame.
  void embed(const std::shared_ptr<View>& view, QWidget* widget);
  void layoutEmbeds();
  // The model changed inside the window: embeds follow their views, and the window repaints.
  void refresh();
  bool isEmbedded(const View& view) const;
  bool hasEmbeds() const { return !embeds_.empty(); }
  bool hasLayerAnimations() const;

  // The whole content, painted: below the embeds, or above them (for the overlay).
  void paintContent(QPainter& painter, bool aboveEmbeds);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // The pointer left the window, maybe for the desktop or another application's window.
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The window manager minimised or restored the window (its taskbar entry, a key of its own).
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyVisibility(bool mayDeferUnmap);

  struct Embed {
    std::weak_ptr<View> view;
    QWidget* widget;
    // What is painted in the widget's place while a scale keeps it from showing itself.
    std::optional<QImage> snapshot;
  };

  void placeEmbed(Embed& embed, const View& view);
  // Out of sight and still shown: a page in it goes on running.
  static void tuckAway(QWidget& widget, QSize size);
  const QImage* snapshotOf(const View& view) const;
  // Shaped to its painted pixels while it is not opaque and no compositing manager runs.
  bool shapesToPaintedPixels();
  void paintShaped(QPainter& painter);
  void sendMagnify(QNativeGestureEvent* event);

  void sendMouse(EventType type, QMouseEvent* event, int clickCount);
  void sendKey(QKeyEvent* event, EventType type);
  void endScroll();
  // A frame the window manager or the user gave the window: handed to the model when it differs
  // from the model's by more than a pixel.
  void reportFrameFromSystem();
  std::optional<QRect> modelGeometry() const;

  // X11 reports no scroll phases: a run of wheel steps begins with the first and ends after this
  // long without another.
  static constexpr int scrollEndMs = 100;

  QtBackend& backend_;
  const Window& window_;
  // What the model last said of the window, and whether an unmap waits for the next turn.
  bool orderedIn_ = false;
  bool unmapPending_ = false;
  QTimer scrollEnd_;
  bool scrolling_ = false;
  Point lastScrollLocation_;
  bool applyingFrame_ = false;
  std::vector<Embed> embeds_;
  EmbedOverlay* overlay_ = nullptr;
  ClickCounter clicks_;
  // The bounding shape last set; none while the window is whole.
  std::optional<QRegion> boundingShape_;
};

}  // namespace zelvora::ui::qt
