// StringTable: the texts of one language, read from a table file of the resource bundle.
// Immutable once read; any thread.
//
// A table file is a JSON object whose members map a dotted key to its text:
//   { "common.ok": "OK", "deck.summary": "%1$lld pins · %2$@" }
// Every value must be a string; a file with anything else is refused whole, so that a damaged
// table is noticed rather than half used.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Result.hpp"

namespace zelvora {

enum class StringTableError {
  unreadable,    // the file does not exist or cannot be read
  malformed,     // not valid JSON (or not UTF-8)
  notAnObject,   // valid JSON, but not an object
  nonTextValue,  // a member whose value is not a string
};

std::string_view describe(StringTableError error);

class StringTable {
 public:
  StringTable() = default;

  static Result<StringTable, StringTableError> parse(std::string_view json);
  static Result<StringTable, StringTableError> read(const std::filesystem::path& file);

  // The text of `key`, or nullptr when the table has none.
  const std::string* find(std::string_view key) const;

  std::size_t size() const { return texts_.size(); }
  std::vector<std::string> keys() const;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace zelvora
