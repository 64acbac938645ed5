// Checks of painted pixels for the Qt tests: whether a pixel of a grabbed image shows a colour of the
// model (over transparency) to within a few steps a channel. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdlib>

#include "Platform/UI/Model/Color.hpp"

namespace zelvora::ui::qt::testing {

inline bool isNear(const QColor& pixel, const Color& expected, int tolerance) {
  const auto channel = [](double value) { return static_cast<int>(std::lround(value * 255)); };
  return std::abs(pixel.red() - channel(expected.red)) <= tolerance &&
         std::abs(pixel.green() - channel(expected.green)) <= tolerance &&
         std::abs(pixel.blue() - channel(expected.blue)) <= tolerance &&
         std::abs(pixel.alpha() - channel(expected.alpha)) <= tolerance;
}

inline ::testing::AssertionResult shows(const QImage& image, int x, int y, const Color& expected, int tolerance = 12) {
  const QColor pixel = image.pixelColor(x, y);
  if (isNear(pixel, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                       << pixel.name(QColor::HexArgb).toStdString();
}

}  // namespace zelvora::ui::qt::testing
