// Whole-file writes that never leave a half-written file behind: the bytes go to a temporary file
// in the target's folder, are flushed to disk, and the temporary file is renamed over the target,
// so a reader (or a process killed mid-write) sees the old content or the new, never a mixture.
// Synchronous; any thread. Concurrent writers of one path each leave a complete file; the last
// rename wins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Platform/Base/Result.hpp"

namespace zelvora::foundation {

enum class FileErrorKind {
  createFolderFailed,  // the folder (or one of its parents) could not be made
  openFailed,          // the file could not be opened (or the temporary file created)
  readFailed,
  writeFailed,         // writing or flushing the bytes failed
  renameFailed,        // the finished temporary file could not replace the target
  removeFailed,
  alreadyExists,       // a write that must not replace found the target in place
};

// What a write does when the target exists already.
enum class ExistingFile {
  replace,  // the new content replaces it atomically
  keep,     // the target stays as it is and the write fails with alreadyExists; never a mixture,
            // even when two writers race for the same name
};

struct FileError {
  FileErrorKind kind;
  std::error_code code;
  std::filesystem::path path;

  // "<what failed> <path>: <system message>", for logs and failure reports.
  std::string description() const;
  // Whether the failure means that the file (or a folder on its way) does not exist.
  bool isNoSuchFile() const { return code == std::errc::no_such_file_or_directory; }

  friend bool operator==(const FileError&, const FileError&) = default;
};

// Creates the folder with its missing parents; an existing folder is success.
Result<void, FileError> createFolder(const std::filesystem::path& folder);

// Creates the target's folder, then writes `bytes` atomically (temporary file in the same folder,
// written, fsync'd, renamed, the folder fsync'd). On any failure the target keeps its previous
// content and no temporary file is left behind.
Result<void, FileError> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                            ExistingFile existing = ExistingFile::replace);

// The whole content of a regular file. A missing file fails with isNoSuchFile(); anything else
// standing at the path (a folder, a FIFO, a device, a socket) fails at once with readFailed, and so
// does a file of more than `maxBytes` bytes (file_too_large), before its content is read.
Result<std::string, FileError> readWholeFile(const std::filesystem::path& path,
                                             std::optional<std::uintmax_t> maxBytes = std::nullopt);

}  // namespace zelvora::foundation
