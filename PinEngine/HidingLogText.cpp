#include "PinEngine/HidingLogText.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace zelvora::hidinglog {

namespace {

std::string whole(double value) {
  if (!std::isfinite(value)) return "0";
  return std::to_string(static_cast<std::int64_t>(std::trunc(value)));
}

}  // namespace

std::string describe(const Point& point) { return "(" + whole(point.x) + ", " + whole(point.y) + ")"; }

std::string describe(const Size& size) { return whole(size.width) + "×" + whole(size.height); }

std::string describe(const Rect& frame) { return describe(frame.origin) + " " + describe(frame.size); }

std::string decimal(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "nan";
  std::string text(buffer, end);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

std::string seconds(runtime::Duration duration) {
  return decimal(std::chrono::duration<double>(duration).count()) + " seconds";
}

std::string boolean(bool value) { return value ? "true" : "false"; }

}  // namespace zelvora::hidinglog
