// PinListSelection: which pin the manager's list selects after its rows change, and which one the
// arrow keys step to. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "PinCore/PinID.hpp"

namespace zelvora {

struct PinListSelection {
  PinListSelection() = delete;

  // The selection once the rows went from `previousIDs` to `currentIDs`: a surviving selection
  // stays; a vanished one moves to the next surviving row after it, else the nearest surviving row
  // above it, else the first row; no selection (or one that was never listed) takes the first row;
  // no rows give none.
  static std::optional<PinID> reconcile(const std::optional<PinID>& selected, const std::vector<PinID>& previousIDs,
                                        const std::vector<PinID>& currentIDs);

  // The row `by` places from `of` (negative: towards the first), stopping at either end instead of
  // wrapping. The first row when nothing (or nothing listed) is selected; none for an empty list.
  static std::optional<PinID> neighbor(const std::optional<PinID>& of, const std::vector<PinID>& in, std::int64_t by);
};

}  // namespace zelvora
