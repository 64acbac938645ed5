// Window: one top-level window or panel of the interface model, owned by shared_ptr. It keeps its
// style, properties and frame; ordering, key status and children are decided by its WindowServer.
// A child window stays directly above its parent and moves with it, animated moves included.
// Frame and alpha animations run on the project clock: frame() and alphaValue() give the in-flight
// values. Once closed (or dropped) a window calls nobody back and its backend hears nothing more
// of it. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Color.hpp"
#include "Platform/UI/Model/CubicBezier.hpp"
#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/Registration.hpp"
#include "Platform/UI/Model/Responder.hpp"
#include "Platform/UI/Model/Screen.hpp"
#include "Platform/UI/Model/WindowDelegate.hpp"
#include "Platform/UI/Model/WindowStyle.hpp"

namespace zelvora::ui {

class View;
class WindowServer;

class Window final : public Responder, public std::enable_shared_from_this<Window> {
 public:
  // The height of a titled window's title bar, added above its content.
  static constexpr double titleBarHeight = 28;

  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::uint64_t windowNumber() const { return number_; }
  const WindowStyle& style() const { return style_; }
  bool isClosed() const { return closed_; }

  // --- Frame ---
  // The frame now, in global screen coordinates: the in-flight value while animating.
  Rect frame() const;
  // Where the frame is going: equal to frame() when nothing animates it.
  Rect targetFrame() const;
  void setFrame(const Rect& frame);
  void setFrameOrigin(Point origin);
  // Places the window by its top-left corner.
  void setFrameTopLeftPoint(Point topLeft);
  // Centres the window on its screen (the primary one when it has none): horizontally in the middle,
  // vertically a third of the free space from the top.
  void center();
  Rect frameRect(const Rect& contentRect) const;
  Rect contentRect(const Rect& frameRect) const;
  // The content area (of the target frame) in the window's own coordinates: origin (0, 0).
  Rect contentBounds() const;
  // The screen sharing most of the frame; none when it is on no screen.
  std::optional<Screen> screen() const;

  // --- Animations (on the project clock) ---
  // Moves the frame to `to` over `duration` along `curve`. A running frame animation is replaced
  // (its completion still runs, once); a duration of zero sets the frame at once. `completion`
  // runs once, on a later turn.
  void animateFrame(const Rect& to, runtime::Duration duration, CubicBezier curve, std::function<void()> completion = {});
  void animateAlpha(double to, runtime::Duration duration, CubicBezier curve, std::function<void()> completion = {});
  bool isAnimating() const { return frameAnimation_.has_value() || alphaAnimation_.has_value(); }

  // --- Properties ---
  int level() const { return level_; }
  void setLevel(int level);
  std::uint32_t collectionBehavior() const { return collectionBehavior_; }
  void setCollectionBehavior(std::uint32_t bits);
  SharingType sharingType() const { return sharingType_; }
  void setSharingType(SharingType type);
  bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
  void setIgnoresMouseEvents(bool ignores);
  // The alpha now: the in-flight value while animating.
  double alphaValue() const;
  void setAlphaValue(double alpha);
  bool hasShadow() const { return hasShadow_; }
  void setHasShadow(bool hasShadow);
  bool isOpaque() const { return isOpaque_; }
  void setOpaque(bool opaque);
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color);
  Size minSize() const { return minSize_; }
  void setMinSize(Size size);
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::string& frameAutosaveName() const { return frameAutosaveName_; }
  void setFrameAutosaveName(std::string name);
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  void setContentView(std::shared_ptr<View> view);

  void setDelegate(std::weak_ptr<WindowDelegate> delegate) { delegate_ = std::move(delegate); }

  // --- Ordering and key (decided by the window server) ---
  void orderFront();
  // Orders front even when the application is not active.
  void orderFrontRegardless();
  void orderBack();
  // Hides the window; nothing happens when it is hidden already.
  void orderOut();
  void makeKeyAndOrderFront();
  // Minimises a shown window: it leaves the screen (not visible, not key) until deminiaturize() or
  // an order front brings it back; the delegate hears both.
  void miniaturize();
  void deminiaturize();
  bool isMiniaturized() const { return miniaturized_; }
  // Asks to become the key window; false when the key policy or state refuses.
  bool makeKey();
  // Gives up key status; nothing when the window is not the key window.
  void resignKey();
  // Tells the delegate, takes the window off screen (and off its parent and children) and, unless
  // it is kept (isReleasedWhenClosed false), ends it for good: it calls nobody back again and its
  // backend hears nothing more of it. A kept window can be shown again.
  void close();
  bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
  void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }
  // Ordered in by its own choice and, for a child, shown with its parent.
  bool isVisible() const;
  bool isKeyWindow() const;
  bool canBecomeKey() const { return style_.keyPolicy != KeyPolicy::never; }
  // False when our own windows above it cover all of it (or it is not shown).
  bool isOcclusionVisible() const { return occlusionVisible_; }
  // Runs `handler` after the delegate heard of each change of isOcclusionVisible(), while the
  // registration lives and the window is open: what a view inside the window watches.
  [[nodiscard]] Registration observeOcclusion(std::function<void()> handler);
  // Asks the delegate, then toggles between the screen's visible frame and the frame before.
  void zoom();

  // --- Children ---
  // `child` stays directly above this window and follows its moves until removed.
  void addChildWindow(const std::shared_ptr<Window>& child);
  void removeChildWindow(const std::shared_ptr<Window>& child);
  std::shared_ptr<Window> parent() const { return parent_.lock(); }
  std::vector<std::shared_ptr<Window>> childWindows() const;

  // --- First responder ---
  // The view that gets key events first; none gives them to the window itself.
  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
  // Sets the view that gets key events first; nullptr gives them to the window. False when the view
  // refuses or lies in another window.
  bool makeFirstResponder(const std::shared_ptr<View>& view);
  // The first responder is editing text.
  bool isEditingText() const;

  // Something inside needs painting again: tells the backend.
  void setNeedsDisplay();

 private:
  friend class View;
  friend class WindowServer;
  struct FrameAnimation {
    Rect from;
    Rect to;
    runtime::Instant start;
    runtime::Duration duration;
    CubicBezier curve;
    std::function<void()> completion;
    ScheduledWork end;
  };
  struct AlphaAnimation {
    double from;
    double to;
    runtime::Instant start;
    runtime::Duration duration;
    CubicBezier curve;
    std::function<void()> completion;
    ScheduledWork end;
  };

  Window(WindowServer& server, std::uint64_t number, WindowStyle style, Rect frame);

  // How far an animating ancestor carries this window away from its stored frame right now.
  Point ancestorOffset() const;
  Rect ownFrameNow() const;
  void storeFrame(const Rect& frame);
  void finishFrameAnimation(bool settle);
  void finishAlphaAnimation(bool settle);
  void runLater(std::function<void()> completion);
  void tellDelegate(const std::function<void(WindowDelegate&, Window&)>& call);
  void tellOcclusionObservers();
  void detachFromServer();

  WindowServer* server_;
  const std::uint64_t number_;
  const WindowStyle style_;
  Rect frame_;
  std::optional<Rect> frameBeforeZoom_;
  std::optional<FrameAnimation> frameAnimation_;
  std::optional<AlphaAnimation> alphaAnimation_;
  bool closed_ = false;
  bool miniaturized_ = false;
  bool releasedWhenClosed_ = true;
  bool orderedIn_ = false;
  std::int64_t orderSequence_ = 0;
  bool occlusionVisible_ = false;
  std::uint64_t nextOcclusionObserver_ = 1;
  std::map<std::uint64_t, std::function<void()>> occlusionObservers_;

  int level_ = WindowLevel::normal;
  std::uint32_t collectionBehavior_ = 0;
  SharingType sharingType_ = SharingType::readOnly;
  bool ignoresMouseEvents_ = false;
  double alpha_ = 1;
  bool hasShadow_ = true;
  bool isOpaque_ = true;
  Color backgroundColor_ = Color::white();
  Size minSize_;
  std::string title_;
  std::string frameAutosaveName_;
  std::shared_ptr<View> contentView_;
  std::weak_ptr<WindowDelegate> delegate_;
  std::weak_ptr<View> firstResponder_;

  std::weak_ptr<Window> parent_;
  std::vector<std::weak_ptr<Window>> children_;
};

}  // namespace zelvora::ui
