#include "PinCore/Date.hpp"

#include "PinCore/Coding/Reader.hpp"

namespace zelvora {

void to_json(nlohmann::json& json, const Date& date) { json = date.secondsSinceReferenceDate; }

Date decodeValue(const coding::Reader& reader, std::type_identity<Date>) { return Date{reader.number()}; }

}  // namespace zelvora
