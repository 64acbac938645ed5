// AXWindowNumber: the window-server number of an Accessibility window element, through the
// system's undocumented lookup. Whether the system offers the lookup is settled once, when the
// reader is made, and holds for its life. Any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Desktop/Accessibility.hpp"

namespace zelvora {

class AXWindowNumber {
 public:
  explicit AXWindowNumber(desktop::Accessibility& accessibility);

  // Nothing when the lookup is missing, fails, or answers the number 0.
  std::optional<std::uint32_t> read(desktop::ElementRef window) const;

 private:
  desktop::Accessibility& accessibility_;
  bool hasLookup_;
};

}  // namespace zelvora
