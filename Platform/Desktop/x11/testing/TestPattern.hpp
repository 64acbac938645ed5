// The patterned pixels a test window can show: every pixel differs from its neighbours, so a read
// that is shifted, cut or scaled by even one pixel does not match. Shared by the test window
// program and the tests that check what was read. Any thread.
#pragma once

#include <cstdint>

namespace zelvora::desktop::x11::testing {

struct PatternPixel {
  std::uint8_t red, green, blue;
};

constexpr PatternPixel patternAt(std::uint32_t x, std::uint32_t y) {
  return PatternPixel{static_cast<std::uint8_t>(x + 2 * y), static_cast<std::uint8_t>(x ^ y),
                      static_cast<std::uint8_t>(7 * x + 3 * y)};
}

}  // namespace zelvora::desktop::x11::testing
