// The edges of the JSON coding: turning values into JSON and text and back, with typed errors.
// Stored documents are written pretty-printed with sorted keys; wire and preference values
// compactly. Nothing here throws. Any thread.
#pragma once

#include "PinCore/Coding/CodingError.hpp"
#include "PinCore/Coding/Reader.hpp"
#include "Platform/Base/Result.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace zelvora {

// Fails with the path of the first number that JSON cannot hold (infinite or not a number). Such a
// number would otherwise be written as null and come back as a different value, or not at all.
Result<void, EncodingError> checkEncodable(const nlohmann::json& json);

// The text of a stored document: two-space indentation, keys sorted.
Result<std::string, EncodingError> storedDocumentText(const nlohmann::json& json);
// The compact text of a wire or preference value.
Result<std::string, EncodingError> compactText(const nlohmann::json& json);

// Parses JSON text; text that is not JSON fails as corrupted data at the root.
Result<nlohmann::json, DecodingError> parseDocument(std::string_view text);

// Encodes a value into JSON through its to_json, failing on a number that JSON cannot hold.
template <class T>
Result<nlohmann::json, EncodingError> encode(const T& value) {
  nlohmann::json json = value;
  if (auto checked = checkEncodable(json); !checked) return unexpected(checked.error());
  return json;
}

// Decodes a value from JSON through its decodeValue; never a partly filled value.
template <class T>
Result<T, DecodingError> decode(const nlohmann::json& json) {
  try {
    return coding::Reader(json).decode<T>();
  } catch (const coding::DecodingFailure& failure) {
    return unexpected(failure.error());
  } catch (const nlohmann::json::exception& exception) {
    return unexpected(DecodingError{DecodingErrorKind::dataCorrupted, {}, exception.what()});
  }
}

// Decodes a value from JSON text.
template <class T>
Result<T, DecodingError> decodeText(std::string_view text) {
  return parseDocument(text).and_then([](const nlohmann::json& json) { return decode<T>(json); });
}

}  // namespace zelvora
