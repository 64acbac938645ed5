// Helpers shared by the engine stores: content-named backup copies and the missing-file test.
// Internal to the stores; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Base/Result.hpp"
#include "Platform/Foundation/AtomicFile.hpp"

namespace zelvora::detail {

// The first 6 bytes of the SHA-256 digest of `bytes` as 12 lower-case hexadecimal digits.
std::string contentDigestPrefix(std::string_view bytes);

// "<archive file name>.backup-<contentDigestPrefix(bytes)>" beside the archive.
std::filesystem::path backupCopyPath(const std::filesystem::path& archive, std::string_view bytes);

// Copies `bytes` aside under backupCopyPath. Equal content gives the same name, so a content is
// copied once: a copy already there is kept as it is. The answer is the copy's location.
Result<std::filesystem::path, foundation::FileError> makeBackupCopy(const std::filesystem::path& archive,
                                                                   std::string_view bytes);

// Appends one line to a text file in a single write, creating the file (atomically) when it does
// not exist yet. A file that exists but cannot be opened is a failure, never replaced.
Result<void, foundation::FileError> appendLine(const std::filesystem::path& file, std::string_view line);

// The deepest nesting of arrays and objects a stored document may have (the top level counts as
// one). Copying, checking and writing a JSON value recurse once per level, so a deeper document
// (which nothing of ours writes) could exhaust the stack or make a save grow without bound.
inline constexpr int kMaxStoredNesting = 256;

// The JSON value of a stored document; a discarded value (is_discarded()) when the bytes are no
// JSON or nest deeper than kMaxStoredNesting, which the stores treat alike as damage. Parsing
// itself does not recurse, and a refused document is never built.
nlohmann::json parseStoredDocument(std::string_view bytes);

// Whether a failure means "no such file" (only that: a file that exists but cannot be read is a
// failure to report, never an empty archive).
inline bool isMissingFile(const foundation::FileError& error) { return error.isNoSuchFile(); }

}  // namespace zelvora::detail
