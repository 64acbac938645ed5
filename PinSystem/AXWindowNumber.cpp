#include "PinSystem/AXWindowNumber.hpp"

namespace zelvora {

AXWindowNumber::AXWindowNumber(desktop::Accessibility& accessibility)
    : accessibility_(accessibility), hasLookup_(accessibility.hasWindowNumberLookup()) {}

std::optional<std::uint32_t> AXWindowNumber::read(desktop::ElementRef window) const {
  if (!hasLookup_) return std::nullopt;
  std::uint32_t number = 0;
  if (accessibility_.windowNumber(window, number) != desktop::AXError::success || number == 0) return std::nullopt;
  return number;
}

}  // namespace zelvora
