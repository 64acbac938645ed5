#include "PinEngine/HiddenWindowRecord.hpp"

#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Coding/Reader.hpp"

namespace zelvora {

void to_json(nlohmann::json& json, const HiddenWindowRecord& record) {
  json = nlohmann::json::object();
  json["windowID"] = record.windowID;
  json["pid"] = record.pid;
  if (record.bundleID) json["bundleID"] = *record.bundleID;
  json["originalOrigin"] = coding::pointArray(record.originalOrigin);
  if (record.originalSize) json["originalSize"] = coding::sizeArray(*record.originalSize);
  json["hiddenSlotFrame"] = coding::rectArray(record.hiddenSlotFrame);
  json["hiddenOrigin"] = coding::pointArray(record.hiddenOrigin);
  json["recordedAt"] = record.recordedAt;
}

HiddenWindowRecord decodeValue(const coding::Reader& reader, std::type_identity<HiddenWindowRecord>) {
  HiddenWindowRecord record;
  record.windowID = reader.decode<std::uint32_t>("windowID");
  record.pid = reader.decode<std::int32_t>("pid");
  record.bundleID = reader.decodeOptional<std::string>("bundleID");
  record.originalOrigin = coding::readPointArray(reader["originalOrigin"]);
  if (auto size = reader.optional("originalSize")) record.originalSize = coding::readSizeArray(*size);
  record.hiddenSlotFrame = coding::readRectArray(reader["hiddenSlotFrame"]);
  record.hiddenOrigin = coding::readPointArray(reader["hiddenOrigin"]);
  record.recordedAt = reader.decode<Date>("recordedAt");
  return record;
}

}  // namespace zelvora
