#include "PinSystem/AppInstallLocation.hpp"

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>

namespace zelvora {

namespace {

constexpr std::string_view kTranslocationMarker = "/AppTranslocation/";
constexpr std::string_view kDefaultTemporaryFolder = "/tmp";

std::filesystem::path withoutTrailingSeparators(std::string_view text) {
  std::filesystem::path path = std::filesystem::path(text).lexically_normal();
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

}  // namespace

bool isInsideFolder(std::string_view path, std::string_view folder) {
  const auto inner = withoutTrailingSeparators(path);
  const auto outer = withoutTrailingSeparators(folder);
  if (outer.empty() || !outer.is_absolute() || !inner.is_absolute()) return false;
  auto innerPart = inner.begin();
  for (const auto& outerPart : outer) {
    if (innerPart == inner.end() || *innerPart != outerPart) return false;
    ++innerPart;
  }
  return true;
}

AppInstallLocation AppInstallLocation::classify(std::string_view bundlePath, bool volumeIsReadOnly) {
  if (bundlePath.find(kTranslocationMarker) != std::string_view::npos) return translocated;
  if (volumeIsReadOnly) return readOnlyVolume;
  return normal;
}

AppInstallLocation AppInstallLocation::current(const InstallLocationFacts& facts) {
  const auto bundlePath = facts.bundlePath();
  if (!bundlePath) return normal;
  if (isInsideFolder(*bundlePath, facts.temporaryFolder())) return translocated;
  return classify(*bundlePath, facts.volumeIsReadOnly(*bundlePath));
}

std::string_view AppInstallLocation::name() const {
  switch (value_) {
    case normal: return "normal";
    case translocated: return "translocated";
    case readOnlyVolume: return "readOnlyVolume";
  }
  return "normal";
}

InstallLocationFacts InstallLocationFacts::ofThisProcess() {
  auto bundlePath = []() -> std::optional<std::string> {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return executable.parent_path().string();
  };
  auto volumeIsReadOnly = [](const std::string& path) {
    struct statvfs volume {};
    if (::statvfs(path.c_str(), &volume) != 0) return false;
    return (volume.f_flag & ST_RDONLY) != 0;
  };
  auto temporaryFolder = []() -> std::string {
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable == nullptr || variable[0] != '/' ? std::string(kDefaultTemporaryFolder) : variable;
    // The program's path has its links resolved; the folder must be compared in the same terms.
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(folder, error);
    return error ? folder : resolved.string();
  };
  return InstallLocationFacts{bundlePath, volumeIsReadOnly, temporaryFolder};
}

}  // namespace zelvora
