// PickerDataSource: the picker session's one link to the engine: what lies under the pointer, level
// steps, the two modes, the user's final choice and the end of each session. The session holds it
// strongly and calls it on the main actor; the coroutines run in main-actor tasks that nobody awaits.
#pragma once

#include <optional>

#include "PinCore/PickHighlight.hpp"
#include "Platform/Geometry/Point.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class PickerDataSource {
 public:
  virtual ~PickerDataSource() = default;

  // What to outline at `at` (window-server coordinates); none when nothing is there.
  virtual runtime::Async<std::optional<PickHighlight>> hover(Point at) = 0;
  // A relative move through the levels under the pointer: +1, -1 or the wheel's steps.
  virtual std::optional<PickHighlight> step(int by) = 0;
  // The user chose the highlighted target; true when a pin came of it and picking is over.
  virtual bool confirmHover() = 0;
  // The user dragged `rect` (window-server coordinates); true when a pin came of it.
  virtual runtime::Async<bool> confirmDrag(Rect rect) = 0;
  virtual void setPicksWholeWindow(bool picksWholeWindow) = 0;
  virtual void setFreezesOnPin(bool) {}
  // After every end of a session; it also turns whole-window picking off for the next one.
  virtual runtime::Async<void> endPicking() = 0;
};

}  // namespace zelvora
