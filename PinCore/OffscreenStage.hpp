// OffscreenStage: the port to the off-screen virtual displays that hold hidden source windows,
// leased out as slots. Implementations accept calls from any executor, overlapping calls
// included; each operation resumes its caller on the caller's own executor.
#pragma once

#include <vector>

#include "PinCore/PortErrors.hpp"
#include "PinCore/StageSlot.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class OffscreenStage {
 public:
  virtual ~OffscreenStage() = default;

  // Leases a free rectangle of at least that size (points), creating stage displays as needed and
  // waiting for a creation or removal under way. windowTooLarge for a non-positive side or a size
  // beyond the largest display less StageSlot::menuBarAllowance; creationFailed when a needed
  // display cannot be made.
  virtual runtime::Async<Result<StageSlot, StageError>> reserve(Size fitting) = 0;
  // Releasing a lease that is not held does nothing.
  virtual runtime::Async<void> release(StageSlot slot) = 0;
  // The leases held now (window-server coordinates).
  virtual runtime::Async<std::vector<StageSlot>> slots() = 0;
  // The frames of the stage displays (window-server coordinates).
  virtual runtime::Async<std::vector<Rect>> area() = 0;
};

}  // namespace zelvora
