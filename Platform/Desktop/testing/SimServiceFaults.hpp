// SimServiceFaults: the testing side of the simulated desktop's permissions, private libraries and
// raising requests: withholds screen recording, provides the window server's private libraries and
// their functions, and reads back what was asked. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimServices.hpp"

namespace zelvora::desktop {

class SimServiceFaults {
 public:
  explicit SimServiceFaults(Sim& sim) : sim_(sim) {}

  void setScreenRecordingAllowed(bool allowed);
  std::vector<SimPermissionRequest> permissionRequests() const;

  // The library at `path` can be loaded and exports the given symbols.
  void addLibrary(const std::string& path, std::vector<std::string> symbols);
  // What the connection function answers next, and what the occlusion function answers.
  void setConnection(std::int32_t connection);
  void setOcclusionAnswer(std::int32_t status);
  std::vector<std::string> openedLibraries() const;
  std::size_t connectionRequests() const;
  std::vector<SimOcclusionCall> occlusionCalls() const;

  // Every Accessibility action, activation yield and activation, in order.
  std::vector<SimDesktopRequest> raisingRequests() const;

 private:
  template <class Work>
  auto withState(Work work) const;

  Sim& sim_;
};

}  // namespace zelvora::desktop
