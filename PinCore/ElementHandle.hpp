// ElementHandle: an opaque number for one live user-interface element that the element tree holds
// on the caller's behalf, valid until released through that tree. Plain value, any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace zelvora {

struct ElementHandle {
  std::uint64_t rawValue = 0;

  friend auto operator<=>(const ElementHandle&, const ElementHandle&) = default;
};

}  // namespace zelvora

template <>
struct std::hash<zelvora::ElementHandle> {
  std::size_t operator()(const zelvora::ElementHandle& handle) const noexcept {
    return std::hash<std::uint64_t>{}(handle.rawValue);
  }
};
