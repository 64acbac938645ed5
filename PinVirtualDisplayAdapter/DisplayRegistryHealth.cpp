#include "PinVirtualDisplayAdapter/DisplayRegistryHealth.hpp"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "PinVirtualDisplayAdapter/StageIdentity.hpp"

namespace zelvora {

namespace {

bool isOwnProfile(std::string_view name) {
  if (!name.ends_with(".icc")) return false;
  return std::any_of(DisplayRegistryHealth::ownProfilePrefixes.begin(), DisplayRegistryHealth::ownProfilePrefixes.end(),
                     [&](std::string_view prefix) { return name.starts_with(prefix); });
}

// One argument for a POSIX shell: wrapped in single quotes, each inner quote closed, escaped and
// reopened, so that nothing in the text is read by the shell.
std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::optional<std::int64_t> LocalRegistryFileSystem::fileSize(const std::string& path) const {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(status.st_size);
}

std::optional<std::vector<std::string>> LocalRegistryFileSystem::directoryNames(const std::string& path) const {
  std::error_code error;
  std::filesystem::directory_iterator entries(path, error);
  if (error) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.path().filename().string());
  return names;
}

DisplayRegistryHealth::DisplayRegistryHealth(std::optional<std::int64_t> cacheBytes_,
                                             const std::vector<std::string>& profileFileNames)
    : cacheBytes(cacheBytes_) {
  for (const auto& name : profileFileNames) {
    if (isOwnProfile(name)) ownProfiles.push_back(name);
  }
  std::sort(ownProfiles.begin(), ownProfiles.end());
}

DisplayRegistryHealth DisplayRegistryHealth::scan(const RegistryFileSystem& fileSystem) {
  const auto bytes = fileSystem.fileSize(std::string(cacheURL));
  const auto names = fileSystem.directoryNames(std::string(profilesDirectory));
  return DisplayRegistryHealth(bytes, names.value_or(std::vector<std::string>{}));
}

bool DisplayRegistryHealth::isBloated() const {
  return (cacheBytes && *cacheBytes > bloatedCacheBytes) || ownProfiles.size() > stage::serialPool.size();
}

std::string DisplayRegistryHealth::cleanupCommand() const {
  std::string command = "/bin/rm -f " + shellQuoted(cacheURL);
  for (const auto& name : ownProfiles) {
    command += ' ';
    command += shellQuoted(std::string(profilesDirectory) + "/" + name);
  }
  return command;
}

}  // namespace zelvora
