#include "PinCore/WebPinSpec.hpp"

#include <openssl/evp.h>

#include <array>

#include "Platform/Base/Check.hpp"
#include "PinCore/CanonicalText.hpp"
#include "PinCore/Coding/Reader.hpp"
#include "PinCore/PinID.hpp"

namespace zelvora {
namespace {

constexpr std::string_view kIsolatedStorePrefix = "zelvora.isolated:";
constexpr std::string_view kProfileStorePrefix = "zelvora.profile:";

}  // namespace

bool WebPinSpec::followsSourceMirror() const {
  return mirrorID.has_value() && !isolateSession && !preferDirectLoad;
}

bool WebPinSpec::usesRealViewport() const {
  return !target.cropOffsetInElement && target.isLargeContent() && !useDesktopScaledLayout && !followsSourceMirror();
}

Uuid WebPinSpec::dataStoreIdentifier(const PinID& pinID) const {
  std::string name;
  if (isolateSession) {
    name.append(kIsolatedStorePrefix).append(pinID.description());
  } else {
    name.append(kProfileStorePrefix).append(profileID);
  }
  return deterministicUUID(name);
}

Uuid WebPinSpec::deterministicUUID(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digestLength = 0;
  const int succeeded = EVP_Digest(text.data(), text.size(), digest.data(), &digestLength, EVP_sha256(), nullptr);
  ZELVORA_CHECK(succeeded == 1 && digestLength == 32, "SHA-256 is always available");
  Uuid::Bytes bytes{};
  std::copy_n(digest.begin(), bytes.size(), bytes.begin());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x50);  // version 5
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Uuid(bytes);
}

bool operator==(const WebPinSpec& left, const WebPinSpec& right) {
  return left.target == right.target && left.isolateSession == right.isolateSession &&
         left.sourceTabID == right.sourceTabID && left.preferDirectLoad == right.preferDirectLoad &&
         left.useDesktopScaledLayout == right.useDesktopScaledLayout && canonicallyEqual(left.url, right.url) &&
         canonicallyEqual(left.profileID, right.profileID) &&
         canonicallyEqualOptionals(left.browserBundleID, right.browserBundleID) &&
         canonicallyEqualOptionals(left.browserName, right.browserName) && canonicallyEqualOptionals(left.mirrorID, right.mirrorID) &&
         canonicallyEqualOptionals(left.sourceDocumentID, right.sourceDocumentID) &&
         canonicallyEqualOptionals(left.sourcePageURL, right.sourcePageURL);
}

void to_json(nlohmann::json& json, const WebPinSpec& spec) {
  json = nlohmann::json::object();
  json["url"] = spec.url;
  json["profileID"] = spec.profileID;
  json["target"] = spec.target;
  json["isolateSession"] = spec.isolateSession;
  if (spec.sourceTabID) json["sourceTabID"] = *spec.sourceTabID;
  if (spec.browserBundleID) json["browserBundleID"] = *spec.browserBundleID;
  if (spec.browserName) json["browserName"] = *spec.browserName;
  if (spec.mirrorID) json["mirrorID"] = *spec.mirrorID;
  if (spec.sourceDocumentID) json["sourceDocumentID"] = *spec.sourceDocumentID;
  if (spec.sourcePageURL) json["sourcePageURL"] = *spec.sourcePageURL;
  json["preferDirectLoad"] = spec.preferDirectLoad;
  json["useDesktopScaledLayout"] = spec.useDesktopScaledLayout;
}

WebPinSpec decodeValue(const coding::Reader& reader, std::type_identity<WebPinSpec>) {
  WebPinSpec spec;
  spec.url = reader.decode<std::string>("url");
  spec.profileID = reader.decode<std::string>("profileID");
  spec.target = reader.decode<WebTargetSpec>("target");
  spec.isolateSession = reader.decodeOptional<bool>("isolateSession").value_or(false);
  spec.sourceTabID = reader.decodeOptional<std::int64_t>("sourceTabID");
  spec.browserBundleID = reader.decodeOptional<std::string>("browserBundleID");
  spec.browserName = reader.decodeOptional<std::string>("browserName");
  spec.mirrorID = reader.decodeOptional<std::string>("mirrorID");
  spec.sourceDocumentID = reader.decodeOptional<std::string>("sourceDocumentID");
  spec.sourcePageURL = reader.decodeOptional<std::string>("sourcePageURL");
  spec.preferDirectLoad = reader.decodeOptional<bool>("preferDirectLoad").value_or(false);
  spec.useDesktopScaledLayout = reader.decodeOptional<bool>("useDesktopScaledLayout").value_or(false);
  return spec;
}

}  // namespace zelvora
