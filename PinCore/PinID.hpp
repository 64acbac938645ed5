// PinID: the identity of one pin, the key by which every part of the system refers to it. Stored
// as {"rawValue": "<UUID>"}. Plain value, any thread.
#pragma once

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Base/Uuid.hpp"

#include <compare>
#include <functional>
#include <string>

namespace zelvora {

class PinID {
 public:
  // The creator of a pin supplies a fresh random UUID.
  explicit PinID(const Uuid& rawValue) : rawValue_(rawValue) {}

  const Uuid& rawValue() const { return rawValue_; }
  // The canonical upper-case text of the UUID; file names and identifiers are derived from it.
  std::string description() const { return rawValue_.text(); }

  friend auto operator<=>(const PinID&, const PinID&) = default;

 private:
  Uuid rawValue_;
};

void to_json(nlohmann::json& json, const PinID& id);
PinID decodeValue(const coding::Reader& reader, std::type_identity<PinID>);

}  // namespace zelvora

template <>
struct std::hash<zelvora::PinID> {
  std::size_t operator()(const zelvora::PinID& id) const noexcept { return std::hash<zelvora::Uuid>{}(id.rawValue()); }
};
