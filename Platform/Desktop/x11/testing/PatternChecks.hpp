// Checks of pictures made of a test window's patterned pixels (TestPattern.hpp): which of their
// pixels do not show the pattern where they should. Shared by the tests that read, crop or scale
// such windows. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/PixelScaling.hpp"

namespace zelvora::desktop::x11::testing {

// The pattern pixel (window pixel) that the picture pixel (x, y) should show.
using PatternPlace = std::function<std::pair<std::uint32_t, std::uint32_t>(std::size_t x, std::size_t y)>;

// The pattern from its pixel (left, top) on, one picture pixel a window pixel.
PatternPlace patternFrom(std::uint32_t left, std::uint32_t top);

// The pixels of `area` of `image` (all of it when none is given) that do not show the pattern,
// opaque, where `place` puts it (in the area's own coordinates): at most three, as "(x,y) ", or
// nothing when every pixel does.
std::string patternMismatches(const PixelImage& image, const PatternPlace& place, std::optional<PixelArea> area = {});

}  // namespace zelvora::desktop::x11::testing
