#include "PinUI/ResourceBundle.hpp"

#include <algorithm>
#include <system_error>

#ifndef ZELVORA_BUILD_OUTPUT_DIR
#error "ZELVORA_BUILD_OUTPUT_DIR names the build's program folder; the build defines it"
#endif

namespace zelvora {

namespace fs = std::filesystem;

std::vector<fs::path> resourceBundleCandidates(const std::optional<fs::path>& executableFolder,
                                               const fs::path& buildOutputFolder) {
  std::vector<fs::path> candidates;
  if (executableFolder) {
    candidates.push_back(*executableFolder / kResourceBundleName);
    candidates.push_back(executableFolder->parent_path() / "share" / "zelvora" / kResourceBundleName);
  }
  if (!buildOutputFolder.empty()) {
    candidates.push_back(buildOutputFolder / kResourceBundleName);
  }
  return candidates;
}

std::optional<fs::path> findResourceBundle(const std::vector<fs::path>& candidates) {
  for (const auto& candidate : candidates) {
    std::error_code error;
    if (fs::is_directory(candidate, error)) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<fs::path> locateResourceBundle() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  std::optional<fs::path> executableFolder;
  if (!error) {
    executableFolder = executable.parent_path();
  }
  return findResourceBundle(resourceBundleCandidates(executableFolder, fs::path(ZELVORA_BUILD_OUTPUT_DIR)));
}

std::vector<std::string> availableLanguages(const fs::path& bundle) {
  std::vector<std::string> languages;
  std::error_code error;
  fs::directory_iterator entries(bundle, error);
  if (error) {
    return languages;
  }
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.size() > kLanguageFolderSuffix.size() && name.ends_with(kLanguageFolderSuffix)) {
      languages.push_back(name.substr(0, name.size() - kLanguageFolderSuffix.size()));
    }
  }
  std::sort(languages.begin(), languages.end());
  return languages;
}

fs::path stringTableFile(const fs::path& bundle, std::string_view language) {
  return bundle / (std::string(language) + std::string(kLanguageFolderSuffix)) / kStringTableFileName;
}

fs::path bundleStringTableFile(const fs::path& bundle) { return bundle / kStringTableFileName; }

}  // namespace zelvora
