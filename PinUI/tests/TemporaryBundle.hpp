// A resource bundle folder made for one test and removed after it. Test thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zelvora::testing {

class TemporaryBundle {
 public:
  TemporaryBundle();
  ~TemporaryBundle();
  TemporaryBundle(const TemporaryBundle&) = delete;
  TemporaryBundle& operator=(const TemporaryBundle&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes the table file of `language` ("<language>.lproj/Localizable.json") with `texts`.
  void addLanguage(std::string_view language, const std::map<std::string, std::string>& texts);

  // Writes `contents` to `relativePath` inside the bundle, making its folders.
  void writeFile(const std::filesystem::path& relativePath, std::string_view contents);

 private:
  std::filesystem::path path_;
};

}  // namespace zelvora::testing
