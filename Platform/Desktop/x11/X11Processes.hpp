// X11Processes: what Linux tells about the process behind a window (/proc/<pid>): its name, its
// executable and the desktop file that launched it, which stands in for an application's
// identifier. Names that come from windows (WM_CLASS) are only looked up as plain file names.
// Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::desktop::x11 {

class X11Processes {
 public:
  // `applicationFolders` are searched for <name>.desktop; fromEnvironment() gives the XDG ones.
  explicit X11Processes(std::vector<std::string> applicationFolders);
  static std::vector<std::string> applicationFoldersFromEnvironment();

  // /proc/<pid>/comm without its line feed.
  std::optional<std::string> name(std::int32_t pid) const;
  // Where /proc/<pid>/exe points.
  std::optional<std::string> executable(std::int32_t pid) const;
  // The desktop file id: from the launcher's note in the process's environment
  // (GIO_LAUNCHED_DESKTOP_FILE, BAMF_DESKTOP_FILE_HINT), else the first of `classNames` that names
  // an installed desktop file (as written or in lower case).
  std::optional<std::string> desktopFileID(std::int32_t pid, const std::vector<std::string>& classNames) const;
  // The process is still running (not reaped and not a zombie).
  bool isRunning(std::int32_t pid) const;
  // The folders searched for desktop files, most important first.
  const std::vector<std::string>& applicationFolders() const { return applicationFolders_; }

 private:
  std::optional<std::string> launchedDesktopFile(std::int32_t pid) const;
  bool isInstalled(const std::string& desktopFileName) const;

  std::vector<std::string> applicationFolders_;
};

// A window's class is a plain desktop-file name only when it could not reach another folder.
bool isPlainFileName(const std::string& name);

}  // namespace zelvora::desktop::x11
