#include "PinBridge/detail/BridgeJSON.hpp"

#include "PinCore/Coding/JSONNesting.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zelvora::detail {
namespace {

using nlohmann::json;
using Kind = BridgeCodingError::Kind;

std::string keyText(std::string_view key) { return "\"" + std::string(key) + "\""; }

const char* failureText(DecodingErrorKind kind) {
  switch (kind) {
    case DecodingErrorKind::typeMismatch: return "a value has the wrong JSON type";
    case DecodingErrorKind::valueNotFound: return "a required value is null";
    case DecodingErrorKind::keyNotFound: return "a required key is missing";
    case DecodingErrorKind::dataCorrupted: return "a value is not allowed";
  }
  return "unreadable";
}

}  // namespace

BridgeCodingError codingError(Kind kind, std::string description) {
  return BridgeCodingError{kind, std::move(description), std::nullopt};
}

Result<json, BridgeCodingError> parseObject(std::span<const std::uint8_t> payload) {
  if (!coding::nestingWithin(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()), maxJSONDepth)) return make_unexpected(codingError(Kind::invalidJSON, "JSON nested too deeply"));
  json value = json::parse(payload.begin(), payload.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return make_unexpected(codingError(Kind::invalidJSON, "not valid JSON"));
  if (!value.is_object()) return make_unexpected(codingError(Kind::notAnObject, "message is not a JSON object"));
  return value;
}

Result<TypedObject, BridgeCodingError> parseTypedObject(std::span<const std::uint8_t> payload,
                                                        std::span<const std::string_view> types) {
  auto object = parseObject(payload);
  if (!object) return make_unexpected(std::move(object.error()));
  auto typeValue = object->find("type");
  if (typeValue == object->end() || !typeValue->is_string()) {
    return make_unexpected(codingError(Kind::missingType, "missing message type"));
  }
  const auto& typeText = typeValue->get_ref<const std::string&>();
  auto known = std::find(types.begin(), types.end(), typeText);
  if (known == types.end()) return make_unexpected(codingError(Kind::unknownType, "unknown message type"));
  return TypedObject{std::move(*object), *known};
}

Bytes writeCompact(const json& value) {
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  Bytes bytes;
  bytes.reserve(text.size() + 16);
  // Outside strings JSON has no "/", so escaping every one escapes exactly those in strings.
  for (char c : text) {
    if (c == '/') bytes.push_back('\\');
    bytes.push_back(static_cast<std::uint8_t>(c));
  }
  return bytes;
}

Result<Bytes, BridgeCodingError> writeChecked(const json& value) {
  if (!checkEncodable(value)) return make_unexpected(codingError(Kind::notEncodable, "a number is not finite"));
  return writeCompact(value);
}

const json* RecordReader::value(std::string_view key) const {
  auto found = object_.find(key);
  if (found == object_.end() || found->is_null()) return nullptr;
  return &*found;
}

Result<std::optional<std::string>, BridgeCodingError> RecordReader::string(std::string_view key) const {
  const json* found = value(key);
  if (!found) return std::optional<std::string>();
  if (!found->is_string()) return make_unexpected(codingError(Kind::typeMismatch, keyText(key) + " is not a string"));
  return std::optional<std::string>(found->get<std::string>());
}

Result<std::optional<std::int64_t>, BridgeCodingError> RecordReader::integer(std::string_view key) const {
  const json* found = value(key);
  if (!found) return std::optional<std::int64_t>();
  if (found->is_number_integer() && !found->is_number_unsigned()) return std::optional<std::int64_t>(found->get<std::int64_t>());
  if (found->is_number_unsigned() && found->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return std::optional<std::int64_t>(static_cast<std::int64_t>(found->get<std::uint64_t>()));
  }
  // A number written with a fraction of zero (7.0) is still the integer 7.
  if (found->is_number_float()) {
    double number = found->get<double>();
    if (std::trunc(number) == number && number >= -9.2233720368547758e18 && number < 9.2233720368547758e18) {
      return std::optional<std::int64_t>(static_cast<std::int64_t>(number));
    }
  }
  return make_unexpected(codingError(Kind::typeMismatch, keyText(key) + " is not a 64-bit integer"));
}

Result<std::optional<bool>, BridgeCodingError> RecordReader::boolean(std::string_view key) const {
  const json* found = value(key);
  if (!found) return std::optional<bool>();
  if (!found->is_boolean()) return make_unexpected(codingError(Kind::typeMismatch, keyText(key) + " is not a boolean"));
  return std::optional<bool>(found->get<bool>());
}

Result<std::optional<double>, BridgeCodingError> RecordReader::number(std::string_view key) const {
  const json* found = value(key);
  if (!found) return std::optional<double>();
  if (!found->is_number()) return make_unexpected(codingError(Kind::typeMismatch, keyText(key) + " is not a number"));
  return std::optional<double>(found->get<double>());
}

Result<std::optional<BridgeRect>, BridgeCodingError> RecordReader::bounds(std::string_view key) const {
  const json* found = value(key);
  if (!found) return std::optional<BridgeRect>();
  if (!found->is_object()) return make_unexpected(codingError(Kind::typeMismatch, keyText(key) + " is not an object"));
  double fields[4];
  const char* names[4] = {"left", "top", "width", "height"};
  for (int index = 0; index < 4; ++index) {
    auto member = found->find(names[index]);
    if (member == found->end() || !member->is_number()) {
      return make_unexpected(codingError(Kind::invalidValue, keyText(key) + " needs the number \"" + names[index] + "\""));
    }
    fields[index] = member->get<double>();
  }
  return std::optional<BridgeRect>(BridgeRect{fields[0], fields[1], fields[2], fields[3]});
}

BridgeCodingError payloadError(std::string_view key, const DecodingError& error) {
  return codingError(Kind::invalidValue, keyText(key) + " does not decode: " + failureText(error.kind));
}

json boundsJSON(const BridgeRect& rect) {
  double left = rect.width < 0 ? rect.x + rect.width : rect.x;
  double top = rect.height < 0 ? rect.y + rect.height : rect.y;
  return json{{"left", left}, {"top", top}, {"width", std::fabs(rect.width)}, {"height", std::fabs(rect.height)}};
}

}  // namespace zelvora::detail
