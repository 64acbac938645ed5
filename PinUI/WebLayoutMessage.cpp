#include "PinUI/WebLayoutMessage.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "PinCore/Coding/Document.hpp"
#include "PinUI/UrlComponents.hpp"

namespace zelvora::WebLayoutMessage {
namespace {

std::optional<std::int64_t> integralNumber(const nlohmann::json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return std::int64_t(number);
  }
  if (!value.is_number_float()) return std::nullopt;
  const double number = value.get<double>();
  // -2^63 is the smallest value; 2^63 is already out of range.
  constexpr double limit = 9223372036854775808.0;
  if (!std::isfinite(number) || number != std::trunc(number) || number < -limit || number >= limit) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

}  // namespace

std::optional<double> finiteNumber(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  const double value = found->get<double>();
  // A page's number can be endless or not a number at all; neither measures anything.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Rect> reportedRect(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto x = finiteNumber(body, "x");
  const auto y = finiteNumber(body, "y");
  const auto width = finiteNumber(body, "width");
  const auto height = finiteNumber(body, "height");
  if (!x || !y || !width || !height) return std::nullopt;
  return Rect{*x, *y, *width, *height};
}

std::optional<MirrorInput> mirrorInput(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto mid = body.find("mid");
  const auto input = body.find("input");
  if (mid == body.end() || input == body.end() || !input->is_object()) return std::nullopt;
  const auto nodeID = integralNumber(*mid);
  if (!nodeID) return std::nullopt;
  auto decoded = decode<WebMirrorInput>(*input);
  if (!decoded) return std::nullopt;
  return MirrorInput{*nodeID, std::move(*decoded)};
}

std::optional<std::string> externalURL(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto url = body.find("url");
  if (url == body.end() || !url->is_string()) return std::nullopt;
  return webAddress(url->get_ref<const std::string&>());
}

std::optional<std::string> webAddress(std::string_view text) {
  const auto parts = UrlComponents::parse(text);
  if (!parts || !parts->host || parts->host->empty() || !isWebURL(text)) return std::nullopt;
  return std::string(text);
}

bool isWebURL(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, colon);
  return scheme == "https" || scheme == "http";
}

bool flag(const nlohmann::json& body, std::string_view key) {
  const auto found = body.find(key);
  return found != body.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace zelvora::WebLayoutMessage
