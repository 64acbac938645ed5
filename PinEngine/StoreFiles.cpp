#include "PinEngine/StoreFiles.hpp"

#include "PinCore/Coding/JSONNesting.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Platform/Base/Check.hpp"

namespace zelvora::detail {

nlohmann::json parseStoredDocument(std::string_view bytes) {
  if (!coding::nestingWithin(bytes, kMaxStoredNesting)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(bytes, nullptr, false);
}

std::string contentDigestPrefix(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  const int succeeded = EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  ZELVORA_CHECK(succeeded == 1 && length == 32, "SHA-256 is always available");
  std::string text;
  text.reserve(12);
  for (std::size_t i = 0; i < 6; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    text += pair;
  }
  return text;
}

std::filesystem::path backupCopyPath(const std::filesystem::path& archive, std::string_view bytes) {
  return archive.parent_path() / (archive.filename().string() + ".backup-" + contentDigestPrefix(bytes));
}

Result<std::filesystem::path, foundation::FileError> makeBackupCopy(const std::filesystem::path& archive,
                                                                   std::string_view bytes) {
  const std::filesystem::path copy = backupCopyPath(archive, bytes);
  std::error_code ignored;
  if (std::filesystem::exists(copy, ignored)) return copy;
  // A copy of this name already holds these bytes (the name is their digest). Writing with
  // `keep` also settles a race between two readers without either replacing the other's copy.
  auto written = foundation::writeFileAtomically(copy, bytes, foundation::ExistingFile::keep);
  if (!written && written.error().kind != foundation::FileErrorKind::alreadyExists) {
    return unexpected(written.error());
  }
  return copy;
}

Result<void, foundation::FileError> appendLine(const std::filesystem::path& file, std::string_view line) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return foundation::writeFileAtomically(file, line);
    return unexpected(foundation::FileError{foundation::FileErrorKind::openFailed, {errno, std::generic_category()}, file});
  }
  // One write with O_APPEND: the line lands whole at the end even beside another appender.
  const ssize_t written = ::write(fd, line.data(), line.size());
  const int error = errno;
  if (written == static_cast<ssize_t>(line.size())) ::fsync(fd);
  ::close(fd);  // a failure to close loses nothing already written
  if (written != static_cast<ssize_t>(line.size())) {
    return unexpected(foundation::FileError{foundation::FileErrorKind::writeFailed,
                                            {written < 0 ? error : ENOSPC, std::generic_category()}, file});
  }
  return {};
}

}  // namespace zelvora::detail
