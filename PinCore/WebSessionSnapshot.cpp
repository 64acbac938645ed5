#include "PinCore/WebSessionSnapshot.hpp"
#include "PinCore/CanonicalText.hpp"

#include <algorithm>

#include "PinCore/Coding/Reader.hpp"

namespace zelvora {
namespace {

constexpr std::string_view kChallengeCookiePrefix = "cf_chl_";

std::map<std::string, std::string> readStorage(const coding::Reader& reader) {
  if (!reader.json().is_object()) reader.failTypeMismatch("an object");
  std::map<std::string, std::string> storage;
  for (const auto& [key, value] : reader.json().items()) {
    storage.emplace(key, coding::Reader(value, reader.path().appending(key)).string());
  }
  return storage;
}

}  // namespace

bool WebCookie::isBoundToBrowserFingerprint() const {
  const bool isBoundName = std::find(fingerprintBoundNames.begin(), fingerprintBoundNames.end(), name) !=
                           fingerprintBoundNames.end();
  return isBoundName || std::string_view(name).starts_with(kChallengeCookiePrefix);
}

void to_json(nlohmann::json& json, const WebCookie& cookie) {
  json = nlohmann::json{{"name", cookie.name},         {"value", cookie.value},
                        {"domain", cookie.domain},     {"path", cookie.path},
                        {"isSecure", cookie.isSecure}, {"isHTTPOnly", cookie.isHTTPOnly}};
  if (cookie.expiresAt) json["expiresAt"] = *cookie.expiresAt;
  if (cookie.sameSite) json["sameSite"] = *cookie.sameSite;
}

WebCookie decodeValue(const coding::Reader& reader, std::type_identity<WebCookie>) {
  WebCookie cookie;
  cookie.name = reader.decode<std::string>("name");
  cookie.value = reader.decode<std::string>("value");
  cookie.domain = reader.decode<std::string>("domain");
  cookie.path = reader.decode<std::string>("path");
  cookie.expiresAt = reader.decodeOptional<double>("expiresAt");
  cookie.isSecure = reader.decode<bool>("isSecure");
  cookie.isHTTPOnly = reader.decode<bool>("isHTTPOnly");
  cookie.sameSite = reader.decodeOptional<std::string>("sameSite");
  return cookie;
}

void to_json(nlohmann::json& json, const WebSessionSnapshot& snapshot) {
  // Empty maps still go out as objects: the reader requires all three keys.
  json = nlohmann::json::object();
  json["cookies"] = snapshot.cookies;
  json["localStorage"] = nlohmann::json::object();
  for (const auto& [key, value] : snapshot.localStorage) json["localStorage"][key] = value;
  json["sessionStorage"] = nlohmann::json::object();
  for (const auto& [key, value] : snapshot.sessionStorage) json["sessionStorage"][key] = value;
}

WebSessionSnapshot decodeValue(const coding::Reader& reader, std::type_identity<WebSessionSnapshot>) {
  WebSessionSnapshot snapshot;
  snapshot.cookies = reader.decode<std::vector<WebCookie>>("cookies");
  snapshot.localStorage = readStorage(reader["localStorage"]);
  snapshot.sessionStorage = readStorage(reader["sessionStorage"]);
  return snapshot;
}

bool operator==(const WebCookie& left, const WebCookie& right) {
  return canonicallyEqual(left.name, right.name) && canonicallyEqual(left.value, right.value) &&
         canonicallyEqual(left.domain, right.domain) && canonicallyEqual(left.path, right.path) &&
         left.expiresAt == right.expiresAt && left.isSecure == right.isSecure && left.isHTTPOnly == right.isHTTPOnly &&
         canonicallyEqualOptionals(left.sameSite, right.sameSite);
}

bool operator==(const WebSessionSnapshot& left, const WebSessionSnapshot& right) {
  return left.cookies == right.cookies && canonicallyEqualMaps(left.localStorage, right.localStorage) &&
         canonicallyEqualMaps(left.sessionStorage, right.sessionStorage);
}

}  // namespace zelvora
