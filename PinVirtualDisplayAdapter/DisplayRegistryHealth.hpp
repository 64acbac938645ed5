// DisplayRegistryHealth: how much the stage's virtual displays have left behind in the system's
// display records (the size of the colour device cache and the program's own display profiles),
// whether that has grown too much, and the shell command that deletes it (the application shell
// runs it with the user's consent). Measures and builds only; deletes nothing. Plain value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// The file-system reads a scan needs, injectable so that a test can stand in for the folders.
class RegistryFileSystem {
 public:
  virtual ~RegistryFileSystem() = default;
  // The size of a regular file; nothing when it cannot be read.
  virtual std::optional<std::int64_t> fileSize(const std::string& path) const = 0;
  // The names in a folder; nothing when it cannot be read.
  virtual std::optional<std::vector<std::string>> directoryNames(const std::string& path) const = 0;
};

// The real file system.
class LocalRegistryFileSystem final : public RegistryFileSystem {
 public:
  std::optional<std::int64_t> fileSize(const std::string& path) const override;
  std::optional<std::vector<std::string>> directoryNames(const std::string& path) const override;
};

struct DisplayRegistryHealth {
  static constexpr std::string_view cacheURL = "/Library/Caches/ColorSync/com.apple.colorsync.devices";
  static constexpr std::string_view profilesDirectory = "/Library/ColorSync/Profiles/Displays";
  static constexpr std::array<std::string_view, 2> ownProfilePrefixes = {"Zelvora", "Zelvane"};
  static constexpr std::int64_t bloatedCacheBytes = 131072;

  // Absent when the cache file cannot be read.
  std::optional<std::int64_t> cacheBytes;
  // File names (not paths), sorted.
  std::vector<std::string> ownProfiles;

  // Keeps the names ending in ".icc" that begin with an own prefix (both case-sensitive), sorted.
  DisplayRegistryHealth(std::optional<std::int64_t> cacheBytes, const std::vector<std::string>& profileFileNames);

  // Never fails: what cannot be read counts as absent or empty.
  static DisplayRegistryHealth scan(const RegistryFileSystem& fileSystem);

  bool isBloated() const;
  // "/bin/rm -f" and the cache path, then each own profile's path, every path single-quoted for a
  // POSIX shell.
  std::string cleanupCommand() const;

  friend bool operator==(const DisplayRegistryHealth&, const DisplayRegistryHealth&) = default;
};

}  // namespace zelvora
