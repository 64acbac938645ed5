// VirtualDisplayIdentity: recognises the off-screen stage's own virtual displays by the vendor and
// model numbers the stage gives them. Any thread.
#pragma once

#include <cstdint>

#include "Platform/Desktop/Displays.hpp"

namespace zelvora {

class VirtualDisplayIdentity {
 public:
  // The identity numbers of every stage display.
  static constexpr std::uint32_t vendorNumber = 0x5A4C;
  static constexpr std::uint32_t modelNumber = 0x5354;

  explicit VirtualDisplayIdentity(desktop::Displays& displays) : displays_(displays) {}

  bool isOwnVirtualDisplay(desktop::DisplayID display) const {
    return displays_.vendorNumber(display) == vendorNumber && displays_.modelNumber(display) == modelNumber;
  }

 private:
  desktop::Displays& displays_;
};

}  // namespace zelvora
