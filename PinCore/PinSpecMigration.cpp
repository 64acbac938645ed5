#include "PinCore/PinSpecMigration.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace zelvora::PinSpecMigration {
namespace {

using nlohmann::json;

// The document version as a whole number, when "version" holds a number with an exact integer
// value (2 and 2.0 alike); nothing for text, fractions, null, containers or a missing key.
std::optional<double> integerVersion(const json& stored) {
  const auto found = stored.find("version");
  if (found == stored.end()) return std::nullopt;
  if (found->is_number_integer() || found->is_number_unsigned()) return found->get<double>();
  if (found->is_number_float()) {
    const double value = found->get<double>();
    if (std::isfinite(value) && std::trunc(value) == value) return value;
  }
  return std::nullopt;
}

void copyKeyIfPresent(const json& from, json& to, const char* key) {
  const auto found = from.find(key);
  if (found != from.end()) to[key] = *found;
}

// First-generation web pins did not record their browser; the capture source they were made
// from did, so it fills in what the web part lacks.
void fillBrowserFromSource(json& webPart, const json& old) {
  if (webPart.contains("browserBundleID")) return;
  const auto source = old.find("source");
  if (source == old.end() || !source->is_object()) return;
  const auto bundleID = source->find("bundleID");
  if (bundleID != source->end()) webPart["browserBundleID"] = *bundleID;
  const auto appName = source->find("appName");
  if (appName != source->end()) {
    webPart["browserName"] = *appName;
  } else {
    webPart.erase("browserName");
  }
}

}  // namespace

std::optional<json> migrate(const json& stored) {
  if (!stored.is_object()) return std::nullopt;
  const std::optional<double> version = integerVersion(stored);
  if (!version) return v1ToV2(stored);
  if (*version == 2) return stored;
  if (*version == 1) return v1ToV2(stored);
  return std::nullopt;
}

json v1ToV2(const json& old) {
  json result = json::object();
  result["version"] = 2;
  if (!old.is_object()) return result;
  for (const char* key : {"id", "createdAt", "title", "display"}) copyKeyIfPresent(old, result, key);

  const auto webPin = old.find("webPin");
  if (webPin != old.end() && webPin->is_object()) {
    json webPart = *webPin;
    fillBrowserFromSource(webPart, old);
    result["content"] = json{{"kind", "web"}, {"web", std::move(webPart)}};
    return result;
  }

  json capturePart = json::object();
  copyKeyIfPresent(old, capturePart, "source");
  copyKeyIfPresent(old, capturePart, "target");
  const auto autoHide = old.find("autoHideSource");
  capturePart["autoHideSource"] = autoHide != old.end() && autoHide->is_boolean() && autoHide->get<bool>();
  result["content"] = json{{"kind", "capture"}, {"capture", std::move(capturePart)}};
  return result;
}

}  // namespace zelvora::PinSpecMigration
