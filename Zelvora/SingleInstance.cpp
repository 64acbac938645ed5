#include "Zelvora/SingleInstance.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Zelvora/PrintableText.hpp"

namespace zelvora {

namespace {

std::string unchecked(const std::string& why) {
  return "Zelvora: " + why + "; not checking for another running copy";
}

}  // namespace

SingleInstance SingleInstance::claim(const std::optional<std::string>& lockPath) {
  if (!lockPath) return SingleInstance(-1, false, unchecked("no runtime or data folder known for the instance lock"));
  const std::filesystem::path path(*lockPath);
  const std::string shown = "\"" + printableText(*lockPath) + "\"";
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  // Not a link: the lock file is ours alone, and opening it must not create or truncate another.
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) {
    const std::string reason = std::generic_category().message(errno);
    return SingleInstance(-1, false, unchecked("cannot open the instance lock " + shown + " (" + reason + ")"));
  }
  // A lock file of another user (a runtime folder shared with others) is not ours to heed: whoever
  // holds it cannot keep this user's program from running.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || status.st_uid != ::getuid()) {
    ::close(descriptor);
    return SingleInstance(-1, false, unchecked("the instance lock " + shown + " belongs to another user"));
  }
  // An open-file-description lock over the whole file: it stays with this descriptor (never with
  // another one of the process that opens the file), goes with the process, and is what
  // InstanceLock::isHeld looks for.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(descriptor, F_OFD_SETLK, &whole) == 0) return SingleInstance(descriptor, false, std::nullopt);
  const int failure = errno;
  ::close(descriptor);
  if (failure == EAGAIN || failure == EACCES) {
    return SingleInstance(-1, true, "Zelvora: already running for this user and display (it holds " + shown + ")");
  }
  return SingleInstance(-1, false,
                        unchecked("cannot lock " + shown + " (" + std::generic_category().message(failure) + ")"));
}

SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      anotherCopyRuns_(other.anotherCopyRuns_),
      report_(std::move(other.report_)) {}

SingleInstance::~SingleInstance() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace zelvora
