// VirtualDisplayFactory: what the off-screen stage needs to make, measure and remove its displays,
// so that the stage can be exercised with any implementation of it.
#pragma once

#include <cstdint>
#include <vector>

#include "PinCore/PortErrors.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

// One stage display: its display id and the serial number written into its description.
struct StageDisplay {
  std::uint32_t id = 0;
  std::uint32_t serial = 0;

  friend bool operator==(const StageDisplay&, const StageDisplay&) = default;
};

class VirtualDisplayFactory {
 public:
  virtual ~VirtualDisplayFactory() = default;

  // Makes a display of `size` points (whole numbers) at `scale`, trying `serials` in order, and
  // places it after the displays `after` (the stage's displays in the stage's order). Fails with
  // StageError::creationFailed. Call from a task; resumes the caller on its own executor.
  virtual runtime::Async<Result<StageDisplay, StageError>> create(Size size, std::uint32_t scale, double refreshRate,
                                                                  std::vector<std::uint32_t> serials,
                                                                  std::vector<std::uint32_t> after) = 0;
  // The display's current bounds (global top-left points). Any thread.
  virtual Rect bounds(std::uint32_t display) = 0;
  // Lets the displays go and returns once the system stops listing them. Call from a task.
  virtual runtime::Async<void> remove(std::vector<std::uint32_t> displays) = 0;
};

}  // namespace zelvora
