// UiBackend: what mirrors the model on a screen (the Qt backend) or records it (the recording
// backend of tests). The model tells it every change in the order it happens and never mentions
// an object after that object was closed; every decision (z-order, key, hit testing, animation
// values) stays the model's, so a backend only reads. Each hook does nothing by default.
// Main actor only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Model/Cursor.hpp"

namespace zelvora::ui {

class Window;
class Menu;
class View;
class DeclarativeHost;
class SystemPasteboard;
class StatusItem;
struct AlertSpec;
struct SavePanelSpec;

// The kinds of haptic feedback the interface asks for (none is felt on Linux).
enum class HapticPattern { generic, alignment, levelChange };

enum class WindowProperty {
  level,
  collectionBehavior,
  sharingType,
  ignoresMouseEvents,
  alphaValue,
  hasShadow,
  isOpaque,
  backgroundColor,
  minSize,
  title,
  frameAutosaveName,
  contentView,
};

class UiBackend {
 public:
  virtual ~UiBackend() = default;

  virtual void windowCreated(const Window&) {}
  // The frame was set directly (or settled at the end of an animation).
  virtual void windowFrameChanged(const Window&) {}
  // From now until windowAnimationEnded, read frame() and alphaValue() at each repaint.
  virtual void windowAnimationStarted(const Window&) {}
  virtual void windowAnimationEnded(const Window&) {}
  virtual void windowPropertyChanged(const Window&, WindowProperty) {}
  virtual void windowChildAdded(const Window& /*parent*/, const Window& /*child*/) {}
  virtual void windowChildRemoved(const Window& /*parent*/, const Window& /*child*/) {}
  // The visible windows, bottom first, after a change of order or visibility.
  virtual void windowOrderChanged(const std::vector<const Window*>& /*bottomToTop*/) {}
  virtual void keyWindowChanged(const Window* /*key*/, bool /*appIsActive*/) {}
  // The last the backend hears of the window.
  virtual void windowClosed(const Window&) {}
  // Something inside the window needs painting again.
  virtual void windowNeedsDisplay(const Window&) {}

  virtual void cursorChanged(CursorKind) {}

  virtual void menuShown(const Menu&, Point /*location*/) {}
  // The size the backend would show `menu` at; none when it leaves that to the model.
  virtual std::optional<Size> menuSize(const Menu&) { return std::nullopt; }
  virtual void statusItemChanged(const StatusItem&) {}
  virtual void alertShown(const AlertSpec&) {}
  virtual void savePanelShown(const SavePanelSpec&) {}

  // The system's alert sound.
  // Shows `host`'s body over `view` of `window`, offered the view's size; the host outlives the view.
  // A backend that draws nothing (tests) leaves the body to the model.
  virtual void showDeclarativeBody(const Window&, const std::shared_ptr<View>&, DeclarativeHost&) {}
  virtual void beep() {}
  virtual void performHapticFeedback(HapticPattern) {}
  // The system clipboard the model's pasteboard writes through to; none keeps it in the model.
  virtual SystemPasteboard* systemPasteboard() { return nullptr; }
};

}  // namespace zelvora::ui
