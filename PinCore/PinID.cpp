#include "PinCore/PinID.hpp"

#include "PinCore/Coding/Reader.hpp"

namespace zelvora {

void to_json(nlohmann::json& json, const PinID& id) { json = nlohmann::json{{"rawValue", id.description()}}; }

PinID decodeValue(const coding::Reader& reader, std::type_identity<PinID>) {
  return PinID(reader["rawValue"].uuid());
}

}  // namespace zelvora
