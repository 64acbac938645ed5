#include "PinUI/StringTable.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace zelvora {

std::string_view describe(StringTableError error) {
  switch (error) {
    case StringTableError::unreadable:
      return "cannot be read";
    case StringTableError::malformed:
      return "is not valid JSON";
    case StringTableError::notAnObject:
      return "is not a JSON object of key and text";
    case StringTableError::nonTextValue:
      return "has a value that is not a text";
  }
  return "is damaged";
}

Result<StringTable, StringTableError> StringTable::parse(std::string_view json) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception&) {
    return make_unexpected(StringTableError::malformed);
  }
  if (!document.is_object()) {
    return make_unexpected(StringTableError::notAnObject);
  }
  StringTable table;
  for (auto& [key, value] : document.items()) {
    if (!value.is_string()) {
      return make_unexpected(StringTableError::nonTextValue);
    }
    table.texts_.emplace(key, value.get<std::string>());
  }
  return table;
}

Result<StringTable, StringTableError> StringTable::read(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return make_unexpected(StringTableError::unreadable);
  }
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    return make_unexpected(StringTableError::unreadable);
  }
  std::ostringstream contents;
  contents << stream.rdbuf();
  if (stream.bad()) {
    return make_unexpected(StringTableError::unreadable);
  }
  return parse(contents.str());
}

const std::string* StringTable::find(std::string_view key) const {
  const auto found = texts_.find(key);
  return found == texts_.end() ? nullptr : &found->second;
}

std::vector<std::string> StringTable::keys() const {
  std::vector<std::string> keys;
  keys.reserve(texts_.size());
  for (const auto& [key, text] : texts_) {
    keys.push_back(key);
  }
  return keys;
}

}  // namespace zelvora
