// The file form of a preference domain, and where the application's domain lives. The file is a
// JSON object of key to value: truth values, integers, floating-point numbers, texts and lists of
// texts in their JSON forms, data as {"data": "<base64>"}; an integer and a floating-point number
// stay apart across a restart ("10" against "10.0"). Entries of any other form are kept as they
// are, written back, and read as absent. Any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/UserDefaults.hpp"

namespace zelvora::foundation {

// The application's domain, named after its bundle identifier.
inline constexpr std::string_view kApplicationDefaultsDomain = "com.zelvora.app";

// "$XDG_CONFIG_HOME/Zelvora" when that variable holds an absolute path, else "<home>/.config/Zelvora";
// the file of the application's domain inside it is "com.zelvora.app.json".
std::filesystem::path applicationDefaultsFile(
    const std::function<std::optional<std::string>(std::string_view)>& environment);

namespace detail {

// What a domain file holds: the values read, and the entries of other forms kept for writing back.
struct DefaultsFileContent {
  std::map<std::string, DefaultsValue, std::less<>> values;
  std::map<std::string, std::string, std::less<>> opaqueEntries;  // key to its JSON text
};

enum class DefaultsFileDamage { none, setAside, couldNotSetAside };

struct LoadedDefaultsFile {
  DefaultsFileContent content;
  DefaultsFileDamage damage = DefaultsFileDamage::none;
  // Why a file that exists could not be read (permissions, an I/O error, something other than a
  // regular file); the content is then empty and the file must not be replaced.
  std::optional<FileError> unreadable;
};

// Reads the domain file. A missing file is an empty domain. A file that is not a JSON object is
// renamed to "<name>.damaged" (or "<name>.damaged-1", "-2", ... when that name is taken, so that no
// earlier copy is lost) and the content is empty. A file that cannot be read is left as it is.
LoadedDefaultsFile loadDefaultsFile(const std::filesystem::path& file);
// The file's bytes for the content: pretty-printed, keys sorted.
std::string encodeDefaultsFile(const DefaultsFileContent& content);
// Whether the entry has a file form: key and texts valid UTF-8, numbers finite. Without a value,
// whether the key has one.
bool isStorable(std::string_view key, const std::optional<DefaultsValue>& value);

}  // namespace detail

}  // namespace zelvora::foundation
