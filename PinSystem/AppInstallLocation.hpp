// AppInstallLocation: whether the application runs from a place that will not last: a translocated
// copy, or a read-only volume such as a mounted disk image. On Linux the translocated copy is a
// program inside the temporary folder (an unpacked or mounted download there, an AppImage's
// read-only mount included). The shell warns at launch; the bridge skips installing the browsers'
// manifests. Plain value; any thread.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace zelvora {

// The facts `current` reads, injectable so that tests (and a clone inside the temporary folder)
// decide them.
struct InstallLocationFacts {
  // The folder of the running program; nothing when it cannot be read.
  std::function<std::optional<std::string>()> bundlePath;
  // Whether the volume holding the path is read-only; a failed query counts as writable.
  std::function<bool(const std::string& path)> volumeIsReadOnly;
  // The temporary folder: "$TMPDIR" when it is an absolute path, else "/tmp".
  std::function<std::string()> temporaryFolder;

  // The running program's facts: "/proc/self/exe", statvfs's ST_RDONLY and the environment.
  static InstallLocationFacts ofThisProcess();
};

class AppInstallLocation {
 public:
  enum Value { normal, translocated, readOnlyVolume };

  constexpr AppInstallLocation(Value value) : value_(value) {}  // NOLINT: a case is a location

  // First match wins: "/AppTranslocation/" anywhere in the path (case-sensitive), then a read-only
  // volume, else normal.
  static AppInstallLocation classify(std::string_view bundlePath, bool volumeIsReadOnly);
  // The running program's location: translocated inside the temporary folder (by whole path
  // components), else the classification of its folder.
  static AppInstallLocation current(const InstallLocationFacts& facts);

  constexpr Value value() const { return value_; }
  constexpr bool isTemporary() const { return value_ != normal; }
  // The case's name, as the shell's log line shows it.
  std::string_view name() const;

  friend constexpr bool operator==(AppInstallLocation, AppInstallLocation) = default;
  friend std::ostream& operator<<(std::ostream& out, AppInstallLocation location) { return out << location.name(); }

 private:
  Value value_;
};

// Whether `path` is `folder` or lies inside it, comparing whole components ("/tmpx" is not in "/tmp").
bool isInsideFolder(std::string_view path, std::string_view folder);

}  // namespace zelvora
