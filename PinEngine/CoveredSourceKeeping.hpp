// CoveredSourceKeeping: what the pin coordinator asks of the covered-source keeper, which switches
// off the occlusion notifications of pinned source windows so that they keep drawing while covered.
// The keeper guards itself with its own lock: every member may be called from any executor (the
// coordinator calls from the main actor, runtimes ask keepsDrawing from their own actors).
#pragma once

#include <cstdint>

#include "PinCore/PinID.hpp"

namespace zelvora {

class CoveredSourceKeeping {
 public:
  virtual ~CoveredSourceKeeping() = default;

  virtual bool isEnabled() const = 0;
  // Switching off puts every window back and forgets every binding before it returns, so that no
  // window stays suppressed once the user has turned the feature off.
  virtual void setEnabled(bool enabled) = 0;
  // Binding a pin again to the window it is bound to changes nothing.
  virtual void bind(const PinID& pin, std::uint32_t windowID) = 0;
  virtual void unbind(const PinID& pin) = 0;
  virtual bool keepsDrawing(std::uint32_t windowID) const = 0;
  // At termination: every window back, every binding forgotten.
  virtual void restoreAll() = 0;
};

}  // namespace zelvora
