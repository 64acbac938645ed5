#include "PinCore/Coding/Reader.hpp"

#include <cmath>

namespace zelvora::coding {

std::string jsonTypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "a discarded value";
  }
  return "an unknown value";
}

void Reader::fail(DecodingErrorKind kind, std::string description) const {
  throw DecodingFailure(DecodingError{kind, path_, std::move(description)});
}

void Reader::failTypeMismatch(std::string_view expected) const {
  if (value_->is_null()) {
    fail(DecodingErrorKind::valueNotFound, "Expected " + std::string(expected) + " but found null instead.");
  }
  fail(DecodingErrorKind::typeMismatch,
       "Expected " + std::string(expected) + " but found " + jsonTypeName(*value_) + " instead.");
}

Reader Reader::operator[](std::string_view key) const {
  if (!value_->is_object()) failTypeMismatch("an object");
  const auto member = value_->find(key);
  CodingPath memberPath = path_.appending(std::string(key));
  if (member == value_->end()) {
    throw DecodingFailure(DecodingError{DecodingErrorKind::keyNotFound, path_,
                                        "No value associated with key \"" + std::string(key) + "\"."});
  }
  if (member->is_null()) {
    throw DecodingFailure(DecodingError{DecodingErrorKind::valueNotFound, std::move(memberPath),
                                        "Expected a value for key \"" + std::string(key) + "\" but found null instead."});
  }
  return Reader(*member, std::move(memberPath));
}

std::optional<Reader> Reader::optional(std::string_view key) const {
  if (!value_->is_object()) failTypeMismatch("an object");
  const auto member = value_->find(key);
  if (member == value_->end() || member->is_null()) return std::nullopt;
  return Reader(*member, path_.appending(std::string(key)));
}

bool Reader::has(std::string_view key) const {
  if (!value_->is_object()) return false;
  const auto member = value_->find(key);
  return member != value_->end() && !member->is_null();
}

std::vector<Reader> Reader::elements() const {
  if (!value_->is_array()) failTypeMismatch("an array");
  std::vector<Reader> result;
  result.reserve(value_->size());
  for (std::size_t index = 0; index < value_->size(); ++index) {
    result.emplace_back((*value_)[index], path_.appending(index));
  }
  return result;
}

bool Reader::boolean() const {
  if (!value_->is_boolean()) failTypeMismatch("a boolean");
  return value_->get<bool>();
}

std::string Reader::string() const {
  if (!value_->is_string()) failTypeMismatch("a string");
  return value_->get<std::string>();
}

double Reader::number() const {
  if (!value_->is_number()) failTypeMismatch("a number");
  return value_->get<double>();
}

std::int64_t Reader::signedInteger() const {
  if (value_->is_number_unsigned()) {
    const auto value = value_->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      failCorrupted("Number " + value_->dump() + " does not fit the integer type.");
    }
    return static_cast<std::int64_t>(value);
  }
  if (value_->is_number_integer()) return value_->get<std::int64_t>();
  if (value_->is_number_float()) {
    // A whole number written with a fraction part (3.0) is still that number.
    const double value = value_->get<double>();
    if (std::trunc(value) != value || value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
      failCorrupted("Number " + value_->dump() + " is not a whole number that fits the integer type.");
    }
    return static_cast<std::int64_t>(value);
  }
  failTypeMismatch("a whole number");
}

std::uint64_t Reader::unsignedInteger() const {
  if (value_->is_number_unsigned()) return value_->get<std::uint64_t>();
  if (value_->is_number_integer() || value_->is_number_float()) {
    if (value_->is_number_float()) {
      const double value = value_->get<double>();
      if (std::trunc(value) != value || value < 0 || value >= 18446744073709551616.0) {
        failCorrupted("Number " + value_->dump() + " is not a whole number that fits the integer type.");
      }
      return static_cast<std::uint64_t>(value);
    }
    const auto value = value_->get<std::int64_t>();
    if (value < 0) failCorrupted("Number " + value_->dump() + " does not fit the integer type.");
    return static_cast<std::uint64_t>(value);
  }
  failTypeMismatch("a whole number");
}

Uuid Reader::uuid() const {
  const std::string text = string();
  const std::optional<Uuid> uuid = Uuid::parse(text);
  if (!uuid) failCorrupted("Attempted to decode a UUID from invalid UUID string.");
  return *uuid;
}

SingleCase Reader::singleCase(std::span<const std::string_view> caseNames) const {
  if (!value_->is_object()) failTypeMismatch("an object");
  std::optional<std::size_t> found;
  std::size_t count = 0;
  for (std::size_t index = 0; index < caseNames.size(); ++index) {
    if (value_->contains(caseNames[index])) {
      found = index;
      ++count;
    }
  }
  if (count != 1) fail(DecodingErrorKind::typeMismatch, kInvalidNumberOfKeys);
  const std::string key(caseNames[*found]);
  const nlohmann::json& payload = value_->at(key);
  Reader payloadReader(payload, path_.appending(key));
  if (!payload.is_object()) payloadReader.failTypeMismatch("an object");
  return SingleCase{*found, std::move(payloadReader)};
}

}  // namespace zelvora::coding
