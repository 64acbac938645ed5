#include "Platform/Foundation/AtomicFile.hpp"
#include "Platform/Base/SystemCalls.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace zelvora::foundation {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

unexpected<FileError> failure(FileErrorKind kind, std::error_code code, const std::filesystem::path& path) {
  return unexpected(FileError{kind, code, path});
}

std::string_view kindText(FileErrorKind kind) {
  switch (kind) {
    case FileErrorKind::createFolderFailed: return "cannot create the folder";
    case FileErrorKind::openFailed: return "cannot open";
    case FileErrorKind::readFailed: return "cannot read";
    case FileErrorKind::writeFailed: return "cannot write";
    case FileErrorKind::renameFailed: return "cannot replace";
    case FileErrorKind::removeFailed: return "cannot remove";
    case FileErrorKind::alreadyExists: return "will not replace";
  }
  return "cannot use";
}

// Closes a descriptor once, whichever way the function leaves.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // The result of close(2): a deferred write error can surface only here.
  int close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The rename is durable only once the folder's entry is on disk too. A folder that cannot be
// opened or synced (some file systems refuse) does not undo a completed rename, so this is best
// effort.
void syncFolder(const std::filesystem::path& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Moves the finished temporary file into place; with `keep`, only when nothing stands there yet.
int publish(const std::filesystem::path& temporary, const std::filesystem::path& target, ExistingFile existing) {
  if (existing == ExistingFile::replace) return ::rename(temporary.c_str(), target.c_str());
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the no-replace rename: a hard link also refuses an existing name.
  if (::link(temporary.c_str(), target.c_str()) != 0) return -1;
  ::unlink(temporary.c_str());
  return 0;
}

}  // namespace

std::string FileError::description() const {
  return std::string(kindText(kind)) + " " + path.string() + ": " + code.message();
}

Result<void, FileError> createFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return failure(FileErrorKind::createFolderFailed, error, folder);
  return {};
}

Result<void, FileError> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                            ExistingFile existing) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  if (auto created = createFolder(folder); !created) return created;

  // A hidden name beside the target: the rename stays within one file system, and a leftover from
  // a killed writer is never taken for the file itself.
  std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
  if (fd.get() < 0) return failure(FileErrorKind::openFailed, lastError(), target);
  const std::filesystem::path temporary(name.data());

  auto abandon = [&](FileErrorKind kind, std::error_code code) {
    fd.close();
    ::unlink(temporary.c_str());
    return failure(kind, code, target);
  };

  // mkstemp makes the file readable by the owner only; stored files get the usual mode.
  if (::fchmod(fd.get(), 0644) != 0) return abandon(FileErrorKind::writeFailed, lastError());
  if (!writeAll(fd.get(), bytes)) return abandon(FileErrorKind::writeFailed, lastError());
  if (::fsync(fd.get()) != 0) return abandon(FileErrorKind::writeFailed, lastError());
  if (fd.close() != 0) {
    const std::error_code error = lastError();
    ::unlink(temporary.c_str());
    return failure(FileErrorKind::writeFailed, error, target);
  }
  if (publish(temporary, target, existing) != 0) {
    const std::error_code error = lastError();
    ::unlink(temporary.c_str());
    return failure(error == std::errc::file_exists ? FileErrorKind::alreadyExists : FileErrorKind::renameFailed, error,
                   target);
  }
  syncFolder(folder);
  return {};
}

Result<std::string, FileError> readWholeFile(const std::filesystem::path& path, std::optional<std::uintmax_t> maxBytes) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; the open returns at
  // once instead, and the type check below refuses it before anything is read.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return failure(FileErrorKind::openFailed, lastError(), path);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return failure(FileErrorKind::readFailed, lastError(), path);
  if (!S_ISREG(status.st_mode)) {
    const std::errc reason = S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument;
    return failure(FileErrorKind::readFailed, std::make_error_code(reason), path);
  }
  const auto tooLarge = [&] { return failure(FileErrorKind::readFailed, std::make_error_code(std::errc::file_too_large), path); };
  if (maxBytes && static_cast<std::uintmax_t>(status.st_size) > *maxBytes) return tooLarge();
  std::string content;
  if (status.st_size > 0) content.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = readRetrying(fd.get(), buffer, sizeof buffer);
    if (count < 0) return failure(FileErrorKind::readFailed, lastError(), path);
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
    // A file that grows while it is read is held to the limit too.
    if (maxBytes && content.size() > *maxBytes) return tooLarge();
  }
  return content;
}

}  // namespace zelvora::foundation
