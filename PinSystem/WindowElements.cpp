#include "PinSystem/WindowElements.hpp"

namespace zelvora::WindowElements {

namespace {

template <class T>
std::optional<T> read(desktop::Accessibility& ax, Element element, std::string_view attribute) {
  auto value = ax.copyAttributeValue(element, attribute);
  if (!value) return std::nullopt;
  if (const auto* typed = std::get_if<T>(&*value)) return *typed;
  return std::nullopt;
}

}  // namespace

std::optional<Rect> frame(desktop::Accessibility& ax, Element element) {
  const auto position = read<Point>(ax, element, "AXPosition");
  if (!position) return std::nullopt;
  const auto size = read<Size>(ax, element, "AXSize");
  if (!size) return std::nullopt;
  return Rect(*position, *size);
}

bool isMinimized(desktop::Accessibility& ax, Element element) {
  return read<bool>(ax, element, "AXMinimized").value_or(false);
}

std::optional<std::string> title(desktop::Accessibility& ax, Element element) {
  return read<std::string>(ax, element, "AXTitle");
}

std::optional<Element> resolveAXWindow(desktop::Accessibility& ax, const WindowServerDirectory& directory,
                                       const AppWindow& window, const WindowNumberReader& windowNumber) {
  const auto elements = read<std::vector<Element>>(ax, ax.applicationElement(window.pid), "AXWindows");
  if (!elements || elements->empty()) return std::nullopt;

  std::optional<std::string> wantedTitle = window.title;
  std::optional<Rect> wantedFrame;
  if (const auto described = directory.describe(window.id)) {
    if (described->pid != window.pid) return std::nullopt;
    if (described->title) wantedTitle = described->title;
    wantedFrame = described->frame;
  }
  const auto readTitle = [&](Element element) { return title(ax, element); };
  const auto readFrame = [&](Element element) { return frame(ax, element); };
  return matchWindow(*elements, window.id, wantedTitle, wantedFrame, windowNumber, readTitle, readFrame);
}

}  // namespace zelvora::WindowElements
