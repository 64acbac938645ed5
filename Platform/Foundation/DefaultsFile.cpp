#include "Platform/Foundation/DefaultsFile.hpp"

#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <nlohmann/json.hpp>

namespace zelvora::foundation {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kDataKey = "data";
constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Deeper documents are damaged files, never recursed into.
constexpr std::size_t kMaxDepth = 64;

std::string base64(const DefaultsData& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (count > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (count > 2) group |= bytes[i + 2];
    for (std::size_t j = 0; j < 4; ++j) {
      text += j <= count ? kBase64Alphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
  }
  return text;
}

std::optional<DefaultsData> fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  DefaultsData bytes;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    std::size_t padding = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const auto index = kBase64Alphabet.find(c);
      if (index == std::string_view::npos || padding > 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(index);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

std::optional<DefaultsValue> decodeValue(const Json& json) {
  if (json.is_boolean()) return DefaultsValue(json.get<bool>());
  if (json.is_number_integer()) {
    if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return DefaultsValue(json.get<std::int64_t>());
  }
  if (json.is_number_float()) return DefaultsValue(json.get<double>());
  if (json.is_string()) return DefaultsValue(json.get<std::string>());
  if (json.is_array()) {
    std::vector<std::string> texts;
    for (const auto& element : json) {
      if (!element.is_string()) return std::nullopt;
      texts.push_back(element.get<std::string>());
    }
    return DefaultsValue(std::move(texts));
  }
  if (json.is_object() && json.size() == 1 && json.contains(kDataKey) && json[kDataKey].is_string()) {
    if (auto bytes = fromBase64(json[kDataKey].get<std::string>())) return DefaultsValue(std::move(*bytes));
  }
  return std::nullopt;
}

Json encodeValue(const DefaultsValue& value) {
  struct Encode {
    Json operator()(bool flag) const { return flag; }
    Json operator()(std::int64_t number) const { return number; }
    Json operator()(double number) const { return number; }
    Json operator()(const std::string& text) const { return text; }
    Json operator()(const DefaultsData& bytes) const { return Json{{std::string(kDataKey), base64(bytes)}}; }
    Json operator()(const std::vector<std::string>& texts) const { return texts; }
  };
  return std::visit(Encode{}, value);
}

std::optional<Json> parseObject(const std::string& bytes) {
  std::size_t depth = 0;
  bool tooDeep = false;
  auto limitDepth = [&](int, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
      if (++depth > kMaxDepth) tooDeep = true;
    } else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) {
      --depth;
    }
    return !tooDeep;
  };
  Json document = Json::parse(bytes, limitDepth, false);
  if (tooDeep || document.is_discarded() || !document.is_object()) return std::nullopt;
  return document;
}

// Renames the damaged file to the first free "<name>.damaged", "<name>.damaged-1", ... name.
bool setAside(const std::filesystem::path& file) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::filesystem::path target = file;
    target += attempt == 0 ? std::string(".damaged") : ".damaged-" + std::to_string(attempt);
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

std::string homeFolder(const std::function<std::optional<std::string>(std::string_view)>& environment) {
  if (auto home = environment("HOME"); home && !home->empty() && home->front() == '/') return *home;
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return "/";
}

}  // namespace

std::filesystem::path applicationDefaultsFile(
    const std::function<std::optional<std::string>(std::string_view)>& environment) {
  std::filesystem::path folder;
  if (auto config = environment("XDG_CONFIG_HOME"); config && !config->empty() && config->front() == '/') {
    folder = *config;
  } else {
    folder = std::filesystem::path(homeFolder(environment)) / ".config";
  }
  return folder / "Zelvora" / (std::string(kApplicationDefaultsDomain) + ".json");
}

namespace detail {

LoadedDefaultsFile loadDefaultsFile(const std::filesystem::path& file) {
  LoadedDefaultsFile loaded;
  auto bytes = readWholeFile(file);
  if (!bytes) {
    // Treating an unreadable file as empty would let the next write replace every preference in it.
    // No file at all (also where a file stands in place of a folder on the way) is an empty domain.
    const bool absent = bytes.error().isNoSuchFile() || bytes.error().code == std::errc::not_a_directory;
    if (!absent) loaded.unreadable = bytes.error();
    return loaded;
  }
  const auto document = parseObject(*bytes);
  if (!document) {
    loaded.damage = setAside(file) ? DefaultsFileDamage::setAside : DefaultsFileDamage::couldNotSetAside;
    return loaded;
  }
  for (const auto& [key, json] : document->items()) {
    if (auto value = decodeValue(json)) {
      loaded.content.values.emplace(key, std::move(*value));
    } else {
      loaded.content.opaqueEntries.emplace(key, json.dump());
    }
  }
  return loaded;
}

std::string encodeDefaultsFile(const DefaultsFileContent& content) {
  Json document = Json::object();
  for (const auto& [key, text] : content.opaqueEntries) document[key] = Json::parse(text, nullptr, false);
  for (const auto& [key, value] : content.values) document[key] = encodeValue(value);
  return document.dump(2) + "\n";
}

bool isStorable(std::string_view key, const std::optional<DefaultsValue>& value) {
  if (value) {
    if (const auto* number = std::get_if<double>(&*value); number && !std::isfinite(*number)) return false;
  }
  try {
    // The encoder refuses text that is not UTF-8; asked once for this entry, it answers for the file.
    static_cast<void>(Json{{std::string(key), value ? encodeValue(*value) : Json()}}.dump());
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

}  // namespace detail

}  // namespace zelvora::foundation
