// Reading and writing the flat JSON records of bridge messages: parsing with a nesting bound,
// typed reads of present keys, and the compact form with "/" escaped. Internal to PinBridge.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "PinBridge/BridgeCodingError.hpp"
#include "PinBridge/BridgeRect.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "Platform/Base/Result.hpp"

namespace zelvora::detail {

// Deeper nesting than this is refused before parsing: comparing and writing JSON values recurse.
inline constexpr int maxJSONDepth = 256;

// One JSON object, or the reason it is not one.
Result<nlohmann::json, BridgeCodingError> parseObject(std::span<const std::uint8_t> payload);

// The compact UTF-8 form, with every "/" written as "\/" and invalid UTF-8 replaced.
Bytes writeCompact(const nlohmann::json& value);

// writeCompact, or notEncodable when the value holds a number that is not finite (JSON has none).
Result<Bytes, BridgeCodingError> writeChecked(const nlohmann::json& value);

BridgeCodingError codingError(BridgeCodingError::Kind kind, std::string description);

// Typed reads of one key of a record. A missing key or null is nothing; a value of another JSON
// type fails the whole message.
class RecordReader {
 public:
  explicit RecordReader(const nlohmann::json& object) : object_(object) {}

  Result<std::optional<std::string>, BridgeCodingError> string(std::string_view key) const;
  Result<std::optional<std::int64_t>, BridgeCodingError> integer(std::string_view key) const;
  Result<std::optional<bool>, BridgeCodingError> boolean(std::string_view key) const;
  Result<std::optional<double>, BridgeCodingError> number(std::string_view key) const;
  // An object of the four doubles "left", "top", "width" and "height", all required.
  Result<std::optional<BridgeRect>, BridgeCodingError> bounds(std::string_view key) const;
  // A present value to be decoded by its own rules.
  const nlohmann::json* value(std::string_view key) const;

 private:
  const nlohmann::json& object_;
};

// The "left", "top", "width", "height" object of a rectangle, standardised.
nlohmann::json boundsJSON(const BridgeRect& rect);

}  // namespace zelvora::detail
