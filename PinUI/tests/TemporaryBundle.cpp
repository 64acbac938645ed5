#include "PinUI/tests/TemporaryBundle.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace zelvora::testing {

TemporaryBundle::TemporaryBundle() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-bundle-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path_ = pattern;
}

TemporaryBundle::~TemporaryBundle() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryBundle::addLanguage(std::string_view language, const std::map<std::string, std::string>& texts) {
  writeFile(std::filesystem::path(std::string(language) + ".lproj") / "Localizable.json",
            nlohmann::json(texts).dump(2));
}

void TemporaryBundle::writeFile(const std::filesystem::path& relativePath, std::string_view contents) {
  const auto file = path_ / relativePath;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
}

}  // namespace zelvora::testing
