#include "PinUI/PinListSelection.hpp"

#include <algorithm>
#include <unordered_set>

namespace zelvora {

std::optional<PinID> PinListSelection::reconcile(const std::optional<PinID>& selected,
                                                 const std::vector<PinID>& previousIDs,
                                                 const std::vector<PinID>& currentIDs) {
  if (currentIDs.empty()) return std::nullopt;
  if (!selected) return currentIDs.front();

  const std::unordered_set<PinID> current(currentIDs.begin(), currentIDs.end());
  if (current.contains(*selected)) return selected;

  const auto position = std::find(previousIDs.begin(), previousIDs.end(), *selected);
  if (position == previousIDs.end()) return currentIDs.front();

  // The next survivor below wins over the nearest one above.
  const auto below = std::find_if(position + 1, previousIDs.end(), [&](const PinID& id) { return current.contains(id); });
  if (below != previousIDs.end()) return *below;
  const auto above = std::find_if(std::make_reverse_iterator(position), previousIDs.rend(),
                                  [&](const PinID& id) { return current.contains(id); });
  if (above != previousIDs.rend()) return *above;
  return currentIDs.front();
}

std::optional<PinID> PinListSelection::neighbor(const std::optional<PinID>& of, const std::vector<PinID>& in,
                                                std::int64_t by) {
  if (in.empty()) return std::nullopt;
  if (!of) return in.front();
  const auto position = std::find(in.begin(), in.end(), *of);
  if (position == in.end()) return in.front();

  // Clamped in wide arithmetic, so that an offset near the integer limits cannot overflow.
  const std::int64_t last = static_cast<std::int64_t>(in.size()) - 1;
  const std::int64_t index = position - in.begin();
  const std::int64_t target = by > 0 ? (by >= last - index ? last : index + by) : (by <= -index ? 0 : index + by);
  return in[static_cast<std::size_t>(target)];
}

}  // namespace zelvora
