#include "PinCore/WebPickPayload.hpp"
#include "PinCore/CanonicalText.hpp"

#include "PinCore/Coding/Reader.hpp"
#include "PinCore/Coding/WireGeometryCoding.hpp"

namespace zelvora {
namespace {

template <class T>
void putOptional(nlohmann::json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

}  // namespace

void to_json(nlohmann::json& json, const WebPickPayload& payload) {
  json = nlohmann::json::object();
  json["url"] = payload.url;
  json["title"] = payload.title;
  json["profileID"] = payload.profileID;
  if (payload.screenOrigin) json["screenOrigin"] = coding::wirePoint(*payload.screenOrigin);
  json["target"] = payload.target;
  putOptional(json, "session", payload.session);
  putOptional(json, "sourceTabID", payload.sourceTabID);
  putOptional(json, "initialZoom", payload.initialZoom);
  json["preferCaptureFallback"] = payload.preferCaptureFallback;
  putOptional(json, "mirrorID", payload.mirrorID);
  putOptional(json, "sourceDocumentID", payload.sourceDocumentID);
  putOptional(json, "sourcePageURL", payload.sourcePageURL);
  json["freezeOnPin"] = payload.freezeOnPin;
}

WebPickPayload decodeValue(const coding::Reader& reader, std::type_identity<WebPickPayload>) {
  WebPickPayload payload;
  payload.url = reader.decode<std::string>("url");
  payload.title = reader.decode<std::string>("title");
  payload.profileID = reader.decode<std::string>("profileID");
  if (const std::optional<coding::Reader> origin = reader.optional("screenOrigin")) {
    payload.screenOrigin = coding::readWirePoint(*origin);
  }
  payload.target = reader.decode<WebTargetSpec>("target");
  payload.session = reader.decodeOptional<WebSessionSnapshot>("session");
  payload.sourceTabID = reader.decodeOptional<std::int64_t>("sourceTabID");
  payload.initialZoom = reader.decodeOptional<double>("initialZoom");
  payload.preferCaptureFallback = reader.decodeOptional<bool>("preferCaptureFallback").value_or(false);
  payload.mirrorID = reader.decodeOptional<std::string>("mirrorID");
  payload.sourceDocumentID = reader.decodeOptional<std::string>("sourceDocumentID");
  payload.sourcePageURL = reader.decodeOptional<std::string>("sourcePageURL");
  payload.freezeOnPin = reader.decodeOptional<bool>("freezeOnPin").value_or(false);
  return payload;
}

bool operator==(const WebPickPayload& left, const WebPickPayload& right) {
  return canonicallyEqual(left.url, right.url) && canonicallyEqual(left.title, right.title) &&
         canonicallyEqual(left.profileID, right.profileID) && left.screenOrigin == right.screenOrigin &&
         left.target == right.target && left.session == right.session && left.sourceTabID == right.sourceTabID &&
         left.initialZoom == right.initialZoom && left.preferCaptureFallback == right.preferCaptureFallback &&
         canonicallyEqualOptionals(left.mirrorID, right.mirrorID) &&
         canonicallyEqualOptionals(left.sourceDocumentID, right.sourceDocumentID) &&
         canonicallyEqualOptionals(left.sourcePageURL, right.sourcePageURL) && left.freezeOnPin == right.freezeOnPin;
}

}  // namespace zelvora
