// CursorFence: keeps the pointer off a set of rectangles (the stage's off-screen displays, which
// extend the desktop): whenever the pointer moves or drags into one, it is put back onto the
// nearest point of a real display. The shell makes one and hands it the stage's frames. Main actor:
// fence() and the monitor's handler run there. The handler holds the fence weakly; destroying the
// fence removes its monitor. The desktop's interfaces must outlive the fence.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/Desktop/Cursor.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/EventMonitors.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class CursorFence {
 public:
  struct Desktop {
    desktop::EventMonitors& eventMonitors;
    desktop::Cursor& cursor;
    desktop::Displays& displays;
  };

  CursorFence(runtime::Env& env, Desktop desktop);
  ~CursorFence();
  CursorFence(const CursorFence&) = delete;
  CursorFence& operator=(const CursorFence&) = delete;

  // Replaces the fenced rectangles (global top-left coordinates). A non-empty list installs the
  // pointer monitor when none is installed (a refused install is tried again on the next call);
  // an empty one removes it.
  void fence(std::vector<Rect> rectangles);
  // Moves the pointer out of a fenced rectangle onto the nearest real display, if there is one.
  void pullBackIfNeeded();

  bool isMonitoring() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zelvora
