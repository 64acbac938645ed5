// Where the peer check reads process descriptions: the kernel's /proc in production, a fake
// table in tests. Implementations keep no state between calls; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace zelvora {

class ProcessSource {
 public:
  struct Status {
    pid_t parentPID = 0;
    std::uint64_t startTime = 0;  // clock ticks since boot; tells a reused process id apart
  };
  struct FileEntry {
    uid_t owner = 0;
    mode_t mode = 0;  // st_mode, file type included; symbolic links are not followed
  };

  virtual ~ProcessSource() = default;

  // Parent and start time of a living process; nothing when it is gone.
  virtual std::optional<Status> status(pid_t pid) const = 0;
  // The process's executable; nothing when unknown or when the file was deleted or replaced.
  virtual std::optional<std::string> executablePath(pid_t pid) const = 0;
  // The entry at a path, without following a final symbolic link.
  virtual std::optional<FileEntry> fileEntry(const std::string& path) const = 0;
};

// Reads /proc and lstat.
class LinuxProcessSource final : public ProcessSource {
 public:
  std::optional<Status> status(pid_t pid) const override;
  std::optional<std::string> executablePath(pid_t pid) const override;
  std::optional<FileEntry> fileEntry(const std::string& path) const override;
};

}  // namespace zelvora
