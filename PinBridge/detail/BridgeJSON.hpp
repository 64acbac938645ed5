// Reading and writing the flat JSON records of bridge messages: parsing with a nesting bound, the
// "type" look-up and record reading that both directions share, typed reads of present keys (the
// web payloads by the shared model's own decoding), and the compact form with "/" escaped.
// Internal to PinBridge; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "PinBridge/BridgeCodingError.hpp"
#include "PinBridge/BridgeRect.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "PinCore/Coding/Document.hpp"
#include "Platform/Base/Result.hpp"

namespace zelvora::detail {

// Deeper nesting than this is refused before parsing: comparing and writing JSON values recurse.
inline constexpr int maxJSONDepth = 256;

// One JSON object, or the reason it is not one.
Result<nlohmann::json, BridgeCodingError> parseObject(std::span<const std::uint8_t> payload);

// A parsed message whose "type" is one of the direction's types; `type` views that list.
struct TypedObject {
  nlohmann::json object;
  std::string_view type;
};

// Parses the payload and looks its "type" up in `types`.
Result<TypedObject, BridgeCodingError> parseTypedObject(std::span<const std::uint8_t> payload,
                                                        std::span<const std::string_view> types);

// The decoding sequence of both directions: parse, look the type up, read every key of the record
// (`readRecord(object)`), then build the message of that type (`build(type, record)`). A failure
// after the type is known names it, for log lines.
template <class ReadRecord, class Build>
auto decodeMessage(std::span<const std::uint8_t> payload, std::span<const std::string_view> types,
                   ReadRecord readRecord, Build build) {
  using Message = decltype(build(std::string_view(), std::move(*readRecord(std::declval<const nlohmann::json&>()))));
  auto typed = parseTypedObject(payload, types);
  if (!typed) return Message(make_unexpected(std::move(typed.error())));
  auto record = readRecord(typed->object);
  Message message = record ? build(typed->type, std::move(*record)) : Message(make_unexpected(std::move(record.error())));
  if (!message) message.error().messageType = std::string(typed->type);
  return message;
}

// The record a message of either direction is written from: its "type", then its keys.
inline nlohmann::json typedRecord(std::string_view type) { return nlohmann::json{{"type", std::string(type)}}; }

// Writes an optional key only when it holds a value: absent keys are left out, never null.
template <class T>
void setIfPresent(nlohmann::json& record, const char* key, const std::optional<T>& value) {
  if (value) record[key] = *value;
}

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
  // A present web payload, decoded completely by the shared model's rules.
  template <class Value>
  Result<std::optional<Value>, BridgeCodingError> wireValue(std::string_view key) const;

 private:
  const nlohmann::json& object_;
};

// The "left", "top", "width", "height" object of a rectangle, standardised.
nlohmann::json boundsJSON(const BridgeRect& rect);

// The bridge's error for a web payload that does not decode. Payloads hold cookies, storage and
// page content, so it names the key and the kind of failure only: neither the shared model's
// description (it may quote a number) nor its coding path (storage item keys are page data).
BridgeCodingError payloadError(std::string_view key, const DecodingError& error);

template <class Value>
Result<std::optional<Value>, BridgeCodingError> RecordReader::wireValue(std::string_view key) const {
  const nlohmann::json* found = value(key);
  if (!found) return std::optional<Value>();
  auto decoded = zelvora::decode<Value>(*found);
  if (!decoded) return make_unexpected(payloadError(key, decoded.error()));
  return std::optional<Value>(std::move(*decoded));
}

}  // namespace zelvora::detail
