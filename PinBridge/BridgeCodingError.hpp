// Why a bridge message could not be read or written. The description names keys and rules,
// never the message's values: frames carry cookies. A value; any thread.
#pragma once

#include <optional>
#include <string>

namespace zelvora {

struct BridgeCodingError {
  enum class Kind {
    invalidJSON,     // not JSON, or nested too deeply to be handled safely
    notAnObject,     // JSON, but not one object
    missingType,     // no "type" string
    unknownType,     // a "type" that names no message of this direction
    typeMismatch,    // a known key holding a value of the wrong JSON type
    invalidValue,    // a nested value that does not decode by its own rules
    corruptedData,   // a key the message cannot do without is missing
    notEncodable,    // a value that cannot be written as JSON
  };

  Kind kind;
  std::string description;
  // The message's "type" when it is one of the known ones; for log lines.
  std::optional<std::string> messageType;

  friend bool operator==(const BridgeCodingError&, const BridgeCodingError&) = default;
};

}  // namespace zelvora
