// zipFolder: packs a folder, itself included as the archive's one top-level folder, into a zip
// file. Blocking file work: call it off the main actor. Any thread.
#pragma once

#include <filesystem>
#include <string>

#include "Platform/Base/Result.hpp"

namespace zelvora {

struct ZipError {
  int status = 0;      // the zip library's error code, never 0
  std::string detail;  // its message, possibly empty
};

// The archive holds "<folder name>/" and every file below it, by relative path, in name order.
// An existing file at `archive` is replaced.
Result<void, ZipError> zipFolder(const std::filesystem::path& folder, const std::filesystem::path& archive);

}  // namespace zelvora
