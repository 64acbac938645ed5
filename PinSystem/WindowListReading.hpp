// The rules by which the occlusion checks read window-list entries, whose fields may be missing or
// of an odd form. Internal to the capture checks; any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "Platform/Desktop/WindowServer.hpp"

namespace zelvora::detail {

// The window number, when it is given and fits 32 bits (unsigned).
inline std::optional<std::uint32_t> readableNumber(const desktop::WindowListEntry& entry) {
  if (!entry.number || *entry.number < 0 || *entry.number > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(*entry.number);
}

// A missing or unreadable (not-a-number) alpha counts as fully transparent.
inline double alphaOf(const desktop::WindowListEntry& entry) {
  if (!entry.alpha || std::isnan(*entry.alpha)) return 0;
  return *entry.alpha;
}

// More than barely opaque: an alpha above 0.01.
inline bool isVisiblyOpaque(const desktop::WindowListEntry& entry) { return alphaOf(entry) > 0.01; }

// Off screen only when the server says so: a false flag, or a number that reads as 0 in 32 bits.
inline bool isMarkedOffScreen(const desktop::WindowListEntry& entry) {
  if (entry.isOnscreen) return !*entry.isOnscreen;
  if (entry.isOnscreenNumber) {
    const auto mark = *entry.isOnscreenNumber;
    const bool readable = mark >= std::numeric_limits<std::int32_t>::min() && mark <= std::numeric_limits<std::int32_t>::max();
    return readable && mark == 0;
  }
  return false;
}

// A normal window (layer 0) that is more than barely opaque and has bounds: it hides what lies behind.
inline bool isVisibleOccluder(const desktop::WindowListEntry& entry) {
  return entry.layer && *entry.layer == 0 && isVisiblyOpaque(entry) && entry.bounds.has_value();
}

}  // namespace zelvora::detail
