// WindowServer: the model's window server. It makes windows, numbers them (a number is never
// reused), keeps the z-order by (level, order-front sequence) with each child directly above its
// parent, decides activation and the key window, routes the pointer to the topmost visible window
// that does not ignore the mouse, and works out occlusion among our own windows. Every change
// reaches the backend in order. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/Screen.hpp"
#include "Platform/UI/Model/UiBackend.hpp"
#include "Platform/UI/Model/Window.hpp"

namespace zelvora::ui {

class WindowServer {
 public:
  WindowServer(MainQueue& queue, ScreenList& screens, UiBackend& backend);
  ~WindowServer();
  WindowServer(const WindowServer&) = delete;
  WindowServer& operator=(const WindowServer&) = delete;

  // A new hidden window whose content fills `contentRect` (global screen coordinates).
  std::shared_ptr<Window> makeWindow(const Rect& contentRect, WindowStyle style);

  // The visible windows, bottom first.
  std::vector<std::shared_ptr<Window>> orderedWindows() const;
  std::shared_ptr<Window> window(std::uint64_t number) const;

  bool appIsActive() const { return appIsActive_; }
  std::shared_ptr<Window> keyWindow() const;
  // The application becomes active (the user switched to it) or not; leaving takes key from an
  // activating window.
  void setAppActive(bool active);

  // Calls `onChange` with the new key window each time one of our windows becomes key, until the
  // registration ends.
  [[nodiscard]] Registration observeKeyWindow(std::function<void(Window&)> onChange);

  // The topmost visible window under the point that takes mouse events.
  std::shared_ptr<Window> windowForPointer(Point locationInScreen) const;
  // The number of the topmost visible window under the point, below the window numbered `below`
  // when given (0: from the top); none when no window is there.
  std::optional<std::uint64_t> windowNumber(Point locationInScreen, std::uint64_t below = 0) const;

  // Runs layout on the next turn for every view that asked for it (once per turn).
  void scheduleLayoutPass();

  MainQueue& queue() { return queue_; }
  ScreenList& screens() { return screens_; }
  UiBackend& backend() { return backend_; }

 private:
  friend class Window;

  void orderFront(Window& window);
  void orderBack(Window& window);
  void orderOut(Window& window);
  bool makeKey(Window& window);
  void close(Window& window);
  void forget(Window& window);
  void resignKeyIf(Window& window);
  // Call after any change of order, visibility or frames.
  void windowsChanged();
  void recomputeOcclusion(const std::vector<std::shared_ptr<Window>>& ordered);

  MainQueue& queue_;
  ScreenList& screens_;
  UiBackend& backend_;
  std::map<std::uint64_t, Window*> windows_;
  std::uint64_t nextNumber_ = 1;
  std::int64_t frontSequence_ = 0;
  std::int64_t backSequence_ = 0;
  bool appIsActive_ = false;
  std::weak_ptr<Window> keyWindow_;
  std::vector<std::uint64_t> lastOrder_;
  bool layoutPassPending_ = false;
  std::map<std::uint64_t, std::function<void(Window&)>> keyObservers_;
  std::uint64_t nextKeyObserver_ = 1;
  Registration screensObserver_;
};

}  // namespace zelvora::ui
