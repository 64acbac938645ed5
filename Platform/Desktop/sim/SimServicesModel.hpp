// The simulated desktop's state of permissions, the window server's private libraries and the
// record of the requests that raise and activate. Internal to the simulated desktop and its testing
// side; always used under Sim's lock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Desktop/WindowServerLibraries.hpp"
#include "Platform/Desktop/sim/SimServices.hpp"

namespace zelvora::desktop::detail {

struct SimPermissionState {
  bool screenRecording = true;
  std::vector<SimPermissionRequest> requests;
};

// The private libraries the desktop has and the symbols each exports; the functions answer from
// here and record their calls.
struct SimLibraryState {
  std::set<std::string> libraries;
  std::map<std::string, std::set<std::string>> symbols;  // by library path
  std::vector<std::string> openedPaths;
  std::int32_t connection = 0x1234;
  std::int32_t enableAnswer = 0;
  std::size_t connectionRequests = 0;
  std::vector<SimOcclusionCall> occlusionCalls;
};

struct SimServicesState {
  SimPermissionState permissions;
  SimLibraryState libraries;
  std::vector<SimDesktopRequest> requests;
};

}  // namespace zelvora::desktop::detail
