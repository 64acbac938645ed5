// QtBackend: shows the interface model in real Qt 6 windows on X11 (or offscreen). One
// QtWindowHost per model window mirrors its frame, flags, opacity, order and paint; a 16 ms repaint
// tick runs only while a window or a layer animates; the status item becomes a tray icon, or a
// small button panel at the top right of the primary screen when no tray host runs. Every decision
// (z-order, key, hit testing, animation values) stays the model's. GUI thread (the main actor) only.
//
// Where X11 falls short of the interface's toolkit, the backend degrades:
// - capture exclusion is our own X property (_ZELVORA_SHARING_NONE), which only our capture honours;
// - numeric levels become a raise order (ascending level, then order) plus override-redirect at
//   level 1000 and above;
// - blur materials are a flat dark fill at 0.85 alpha with a 0.5 pt border;
// - alpha below 0.01 unmaps the window while the model still calls it visible; windows have no
//   shadow of their own, layer shadows inside the bounds are drawn;
// - key without activating is best effort (the model keeps the application's active state);
// - spaces, stationary windows, haptics and menu subtitles (shown as tooltips) are ignored;
// - the beep is QApplication::beep (the X bell);
// - occlusion by other applications' windows is unknown to the model.
#pragma once

#include <QKeyEvent>
#include <QRect>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "Platform/UI/Model/UiBackend.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Qt/QtCoordinateMapper.hpp"
#include "Platform/UI/Qt/QtPasteboard.hpp"

class QWidget;

namespace zelvora::ui::qt {

class QtWindowHost;
class QtStatusArea;

class QtKeyGate;

class QtBackend final : public UiBackend {
 public:
  static constexpr std::chrono::milliseconds repaintInterval{16};

  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  // The context this backend shows; set once, before the first window. Also fills its screen list
  // from Qt's screens and keeps it current.
  void attach(UiContext& context);

  void windowCreated(const Window& window) override;
  void windowFrameChanged(const Window& window) override;
  void windowAnimationStarted(const Window& window) override;
  void windowAnimationEnded(const Window& window) override;
  void windowPropertyChanged(const Window& window, WindowProperty property) override;
  void windowChildAdded(const Window& parent, const Window& child) override;
  void windowChildRemoved(const Window& parent, const Window& child) override;
  void windowOrderChanged(const std::vector<const Window*>& bottomToTop) override;
  void keyWindowChanged(const Window* key, bool appIsActive) override;
  void windowClosed(const Window& window) override;
  void windowNeedsDisplay(const Window& window) override;
  void cursorChanged(CursorKind kind) override;
  void statusItemChanged(const StatusItem& item) override;
  void showDeclarativeBody(const Window& window, const std::shared_ptr<View>& view, DeclarativeHost& host) override;
  // What QMenu would take for the menu, built as the modal runner builds it.
  std::optional<Size> menuSize(const Menu& menu) override;
  void beep() override;
  SystemPasteboard* systemPasteboard() override { return &pasteboard_; }

  // The application-modal alert running now (null when none): it stays above every window of
  // ours, raised again after each reorder.
  void setRunningAlert(QWidget* alert);
  QWidget* runningAlert() const { return runningAlert_; }

  // The widget showing a window; null once it is closed.
  QtWindowHost* host(std::uint64_t windowNumber) const;
  // `widget` shows `view` (a view of `window`) from now on, as a child widget of the window's host.
  void embed(const Window& window, const std::shared_ptr<View>& view, QWidget* widget);
  bool isRepaintTicking() const { return tick_.isActive(); }
  QtStatusArea& statusArea() { return *statusArea_; }

  // For the hosts: the context, the mapper of the primary screen, the project clock.
  UiContext& context() const { return *context_; }
  QtCoordinateMapper mapper() const;
  runtime::Instant now() const { return context_->env().now(); }
  void dispatch(const Event& event);
  // A key the monitors have already seen on its way to a child widget, routed as they left it.
  void routeKey(QKeyEvent& qtEvent, const Event& event);
  // Whether `widget` is the host of one of our windows.
  bool isHost(const QWidget* widget) const;

 private:
  void updateScreens();
  void updateTick();
  void onTick();
  // A window's host and those of its children, which follow it.
  void syncFrameWithChildren(const Window& window);

  UiContext* context_ = nullptr;
  std::map<std::uint64_t, std::unique_ptr<QtWindowHost>> hosts_;
  std::map<std::uint64_t, bool> orderedIn_;
  QTimer tick_;
  std::unique_ptr<QtStatusArea> statusArea_;
  QtPasteboard pasteboard_;
  QWidget* runningAlert_ = nullptr;
  std::unique_ptr<QtKeyGate> keyGate_;
};

}  // namespace zelvora::ui::qt
