// The typed failures of reading and writing the stored and wire JSON forms. Any thread.
#pragma once

#include "PinCore/Coding/CodingPath.hpp"

#include <string>

namespace zelvora {

enum class DecodingErrorKind {
  typeMismatch,   // a value of the wrong JSON type; also an enumeration object without exactly one case key
  valueNotFound,  // a required value is null
  keyNotFound,    // a required key is missing
  dataCorrupted,  // text or a number that is not an allowed value; a document that is not JSON
};

struct DecodingError {
  DecodingErrorKind kind;
  CodingPath codingPath;
  std::string description;

  friend bool operator==(const DecodingError&, const DecodingError&) = default;
};

enum class EncodingErrorKind {
  invalidValue,  // a number that JSON cannot hold (infinite or not a number)
};

struct EncodingError {
  EncodingErrorKind kind;
  CodingPath codingPath;
  std::string description;

  friend bool operator==(const EncodingError&, const EncodingError&) = default;
};

// The description of an enumeration object that names no case or several.
inline constexpr const char* kInvalidNumberOfKeys = "Invalid number of keys found, expected one.";

}  // namespace zelvora
