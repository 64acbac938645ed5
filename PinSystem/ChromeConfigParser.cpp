#include "PinSystem/ChromeConfigParser.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "PinCore/UnicodeText.hpp"

namespace zelvora {

namespace {

using Json = nlohmann::json;

// A JSON number as an integer, its fraction dropped; anything else (booleans included) is absent.
std::optional<std::int64_t> int64Value(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_integer()) return found->get<std::int64_t>();
  if (found->is_number_float()) {
    const double value = found->get<double>();
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(value));
  }
  return std::nullopt;
}

// A colour as the browser stores it: a signed 32-bit integer; 0 counts as missing.
std::optional<std::uint32_t> colour(const Json& object, const char* key) {
  const auto value = int64Value(object, key);
  if (!value || *value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*value) & 0xFFFFFFFFu);
}

double luminance(std::uint32_t argb) {
  const double red = ((argb >> 16) & 0xFF) / 255.0;
  const double green = ((argb >> 8) & 0xFF) / 255.0;
  const double blue = (argb & 0xFF) / 255.0;
  return 0.299 * red + 0.587 * green + 0.114 * blue;
}

// Unicode white space and line ends go, not only ASCII ones: a name of ideographic spaces is blank.
std::string trimmed(const std::string& text) { return std::string(unicode::trimmingWhitespaceAndNewlines(text)); }

std::string displayName(const std::string& directory, const Json& entry) {
  for (const char* key : {"name", "gaia_name", "shortcut_name"}) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) continue;
    auto name = trimmed(found->get<std::string>());
    if (!name.empty()) return name;
  }
  auto fromDirectory = trimmed(directory);
  return fromDirectory.empty() ? directory : fromDirectory;
}

std::map<std::string, Json> extensionSettings(const std::optional<std::string>& bytes) {
  std::map<std::string, Json> settings;
  if (!bytes) return settings;
  const auto root = Json::parse(*bytes, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return settings;
  const auto extensions = root.find("extensions");
  if (extensions == root.end() || !extensions->is_object()) return settings;
  const auto entries = extensions->find("settings");
  if (entries == extensions->end() || !entries->is_object()) return settings;
  for (const auto& [id, entry] : entries->items()) {
    if (entry.is_object()) settings.emplace(id, entry);
  }
  return settings;
}

bool isDisabled(const Json& entry) {
  if (int64Value(entry, "state") == 0) return true;
  const auto reasons = entry.find("disable_reasons");
  if (reasons == entry.end()) return false;
  if (reasons->is_array()) return !reasons->empty();
  const auto reason = int64Value(entry, "disable_reasons");
  return reason && *reason != 0;
}

}  // namespace

std::optional<std::uint32_t> ChromeConfigParser::resolveAvatarARGB(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto highlight = colour(entry, "profile_highlight_color");
  const auto stroke = colour(entry, "default_avatar_stroke_color");
  if (highlight) {
    if (luminance(*highlight) > 0.72 && stroke && luminance(*stroke) <= 0.72) return stroke;
    return highlight;
  }
  if (stroke) return stroke;
  if (const auto seed = colour(entry, "profile_color_seed")) return seed;
  return colour(entry, "default_avatar_fill_color");
}

std::vector<ChromeLocalStateProfile> ChromeConfigParser::parseLocalState(std::string_view bytes) {
  const auto root = Json::parse(bytes, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return {};
  const auto profile = root.find("profile");
  if (profile == root.end() || !profile->is_object()) return {};
  const auto cache = profile->find("info_cache");
  if (cache == profile->end() || !cache->is_object() || cache->empty()) return {};
  for (const auto& [key, entry] : cache->items()) {
    if (!entry.is_object()) return {};
  }

  std::vector<std::string> order;
  std::set<std::string> listed;
  if (const auto ordered = profile->find("profiles_order"); ordered != profile->end() && ordered->is_array()) {
    for (const auto& item : *ordered) {
      if (!item.is_string()) continue;
      const auto key = item.get<std::string>();
      if (cache->contains(key) && listed.insert(key).second) order.push_back(key);
    }
  }
  for (const auto& [key, entry] : cache->items()) {  // ascending key order
    if (!listed.contains(key)) order.push_back(key);
  }

  std::vector<ChromeLocalStateProfile> profiles;
  for (const auto& key : order) {
    const auto& entry = (*cache)[key];
    profiles.push_back({key, displayName(key, entry), resolveAvatarARGB(entry)});
  }
  return profiles;
}

ChromeProfileExtensionState ChromeConfigParser::parseExtensionState(const std::optional<std::string>& securePreferences,
                                                                    const std::optional<std::string>& preferences,
                                                                    const std::vector<std::string>& extensionIDs) {
  const auto secure = extensionSettings(securePreferences);
  const auto plain = extensionSettings(preferences);
  std::optional<std::string> firstDisabled;
  for (const auto& id : extensionIDs) {
    const Json* entry = nullptr;
    if (const auto found = secure.find(id); found != secure.end()) {
      entry = &found->second;
    } else if (const auto other = plain.find(id); other != plain.end()) {
      entry = &other->second;
    }
    if (entry == nullptr) continue;
    if (!isDisabled(*entry)) return ChromeProfileExtensionState::enabled(id);
    if (!firstDisabled) firstDisabled = id;
  }
  return firstDisabled ? ChromeProfileExtensionState::disabled(*firstDisabled) : ChromeProfileExtensionState::notInstalled();
}

}  // namespace zelvora
