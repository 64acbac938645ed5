// HiddenSourcesSnapshot: how many source windows stand hidden on the off-screen stage and whose
// pins they belong to, as source hiding reports it to the coordinator and the interface. Plain
// value; any thread.
#pragma once

#include <cstdint>
#include <set>

#include "PinCore/PinID.hpp"

namespace zelvora {

struct HiddenSourcesSnapshot {
  std::int64_t windowCount = 0;
  // A set: the order in which pins were hidden does not matter.
  std::set<PinID> pinIDs;

  static HiddenSourcesSnapshot empty() { return {}; }

  friend bool operator==(const HiddenSourcesSnapshot&, const HiddenSourcesSnapshot&) = default;
};

}  // namespace zelvora
