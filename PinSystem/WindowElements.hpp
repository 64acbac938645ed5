// WindowElements: finding the Accessibility element of a listed window, and the plain reads the
// window manipulator makes of such an element. Any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CanonicalText.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/Accessibility.hpp"

namespace zelvora::WindowElements {

using Element = desktop::ElementRef;
using WindowNumberReader = std::function<std::optional<std::uint32_t>(Element)>;

// Frames further apart than this (summed over the four edges' differences) are other windows.
inline constexpr double kMatchTolerance = 8;

// "AXPosition" and "AXSize" read one by one; both must be boxed geometry of the right kind.
std::optional<Rect> frame(desktop::Accessibility& ax, Element element);
// "AXMinimized"; false when it cannot be read.
bool isMinimized(desktop::Accessibility& ax, Element element);
std::optional<std::string> title(desktop::Accessibility& ax, Element element);

// The element that stands for window `id`: the first whose number is `id`; failing that, the only
// one without a number whose title (when a non-empty title is given; canonically equal) and frame
// agree with the given ones. Nothing when no element, or more than one, qualifies.
template <class E, class Number, class ReadTitle, class ReadFrame>
std::optional<E> matchWindow(const std::vector<E>& elements, std::uint32_t id, const std::optional<std::string>& title,
                             const std::optional<Rect>& frame, Number number, ReadTitle readTitle, ReadFrame readFrame) {
  std::vector<const E*> candidates;
  for (const auto& element : elements) {
    if (const std::optional<std::uint32_t> known = number(element)) {
      if (*known == id) return element;
      continue;
    }
    if (title && !title->empty()) {
      const std::optional<std::string> elementTitle = readTitle(element);
      if (!elementTitle || !canonicallyEqual(*elementTitle, *title)) continue;
    }
    if (!frame) continue;
    const std::optional<Rect> elementFrame = readFrame(element);
    if (!elementFrame) continue;
    const double distance = std::abs(elementFrame->minX() - frame->minX()) + std::abs(elementFrame->minY() - frame->minY()) +
                            std::abs(elementFrame->width() - frame->width()) +
                            std::abs(elementFrame->height() - frame->height());
    if (distance <= kMatchTolerance) candidates.push_back(&element);
  }
  if (candidates.size() != 1) return std::nullopt;
  return *candidates.front();
}

// The element of a listed window among its application's windows, matched against what the
// window server says of the window now. Nothing when the window server lists the window under
// another process.
std::optional<Element> resolveAXWindow(desktop::Accessibility& ax, const WindowServerDirectory& directory,
                                       const AppWindow& window, const WindowNumberReader& windowNumber);

}  // namespace zelvora::WindowElements
