// Reader: one value of a JSON document being decoded, together with its coding path. Its
// operations check the JSON type and fail with a DecodingError that names the place; inside this
// module the failure travels as a DecodingFailure exception, which decode() (Decode.hpp) turns
// into a Result at the edge. A value type T takes part by declaring, next to T,
//   T decodeValue(const coding::Reader&, std::type_identity<T>);
// Any thread; a Reader must not outlive the document it reads.
#pragma once

#include "PinCore/Coding/CodingError.hpp"
#include "Platform/Base/Uuid.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zelvora::coding {

struct SingleCase;

// The exception that carries a decoding failure up to the nearest decode(); never leaves PinCore.
class DecodingFailure : public std::exception {
 public:
  explicit DecodingFailure(DecodingError error) : error_(std::move(error)) {}
  const DecodingError& error() const { return error_; }
  const char* what() const noexcept override { return error_.description.c_str(); }

 private:
  DecodingError error_;
};

class Reader {
 public:
  explicit Reader(const nlohmann::json& value, CodingPath path = {}) : value_(&value), path_(std::move(path)) {}

  const nlohmann::json& json() const { return *value_; }
  const CodingPath& path() const { return path_; }
  bool isNull() const { return value_->is_null(); }

  // The value of a required key: fails when this is no object, the key is missing or its value is null.
  Reader operator[](std::string_view key) const;
  // The value of an optional key: nothing when the key is missing or its value is null.
  std::optional<Reader> optional(std::string_view key) const;
  // Whether this object has the key with a value other than null.
  bool has(std::string_view key) const;

  // The elements of an array, in order.
  std::vector<Reader> elements() const;

  bool boolean() const;
  std::string string() const;
  // A finite 64-bit number; integers are taken as they are.
  double number() const;
  // A whole number that fits the integer type; fractions and out-of-range numbers are corrupted data.
  template <class Int>
  Int integer() const;
  // A UUID in its 36-character text, hexadecimal digits in either case.
  Uuid uuid() const;

  // Decodes a value of any type that takes part in this coding (see the comment on top).
  template <class T>
  T decode() const {
    return decodeValue(*this, std::type_identity<T>{});
  }
  // A required key decoded as T.
  template <class T>
  T decode(std::string_view key) const {
    return (*this)[key].decode<T>();
  }
  // An optional key decoded as T; nothing when missing or null. A present but malformed value fails.
  template <class T>
  std::optional<T> decodeOptional(std::string_view key) const {
    std::optional<Reader> member = optional(key);
    if (!member) return std::nullopt;
    return member->decode<T>();
  }

  // The one case key of an enumeration with payload cases: keys that name no case are ignored,
  // and anything but exactly one case key fails. Gives the position of the case in caseNames and
  // the reader of its payload object.
  struct SingleCase singleCase(std::span<const std::string_view> caseNames) const;

  [[noreturn]] void fail(DecodingErrorKind kind, std::string description) const;
  [[noreturn]] void failTypeMismatch(std::string_view expected) const;
  [[noreturn]] void failCorrupted(std::string description) const { fail(DecodingErrorKind::dataCorrupted, std::move(description)); }

 private:
  std::int64_t signedInteger() const;
  std::uint64_t unsignedInteger() const;

  const nlohmann::json* value_;
  CodingPath path_;
};

struct SingleCase {
  std::size_t index;  // the position of the case among the case names
  Reader payload;     // the case's payload object
};

// The name of a JSON value's type as it appears in error descriptions.
std::string jsonTypeName(const nlohmann::json& value);

template <class Int>
Int Reader::integer() const {
  static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
  if constexpr (std::is_signed_v<Int>) {
    const std::int64_t value = signedInteger();
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
      failCorrupted("Number " + value_->dump() + " does not fit the integer type.");
    }
    return static_cast<Int>(value);
  } else {
    const std::uint64_t value = unsignedInteger();
    if (value > std::numeric_limits<Int>::max()) {
      failCorrupted("Number " + value_->dump() + " does not fit the integer type.");
    }
    return static_cast<Int>(value);
  }
}

// The built-in values.
inline bool decodeValue(const Reader& reader, std::type_identity<bool>) { return reader.boolean(); }
inline std::string decodeValue(const Reader& reader, std::type_identity<std::string>) { return reader.string(); }
inline double decodeValue(const Reader& reader, std::type_identity<double>) { return reader.number(); }
inline Uuid decodeValue(const Reader& reader, std::type_identity<Uuid>) { return reader.uuid(); }
template <class Int>
  requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool>)
Int decodeValue(const Reader& reader, std::type_identity<Int>) {
  return reader.integer<Int>();
}
template <class T>
std::vector<T> decodeValue(const Reader& reader, std::type_identity<std::vector<T>>) {
  std::vector<T> result;
  for (const Reader& element : reader.elements()) result.push_back(element.decode<T>());
  return result;
}

}  // namespace zelvora::coding
