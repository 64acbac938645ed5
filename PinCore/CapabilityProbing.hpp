// CapabilityProbing: the port that reports which capabilities the program's permissions allow.
// Called from any executor; resumes the caller on its own executor.
#pragma once

#include "PinCore/Capability.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class CapabilityProbing {
 public:
  virtual ~CapabilityProbing() = default;

  virtual runtime::Async<CapabilityTable> probe() = 0;
};

}  // namespace zelvora
