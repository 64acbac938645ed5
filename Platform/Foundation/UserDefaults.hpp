// UserDefaults: a domain of typed preference values (the application's own, or another
// application's such as the Dock's), read with the readings the system's preference store offers:
// a truth-value reading that converts numbers and texts, an integer reading, and an object
// reading that keeps the stored type. Copies share their domain, so a write through one is seen at
// once through every other. The application's domain lives in a file (DefaultsFile.hpp); other
// domains live in memory. Any thread, concurrently.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Foundation/AtomicFile.hpp"
#include "Platform/Foundation/SystemLogger.hpp"

namespace zelvora::foundation {

using DefaultsData = std::vector<std::uint8_t>;

// One stored value: a truth value, an integer, a floating-point number, a text, data, or a list of
// texts.
using DefaultsValue = std::variant<bool, std::int64_t, double, std::string, DefaultsData, std::vector<std::string>>;

// Why a write did not reach the store.
enum class DefaultsErrorKind {
  unstorableValue,  // the value (or key) has no stored form: text that is not UTF-8, a number that
                    // is not finite; it is not kept
  fileUnreadable,   // the domain's file exists but could not be read when the domain was opened;
                    // it is never replaced, and nothing is kept
  writeFailed,      // writing the file failed; the value is kept in memory
};

struct DefaultsError {
  DefaultsErrorKind kind;
  std::optional<FileError> file;  // the file's own failure, for the two file kinds

  // One line for logs and reports.
  std::string description() const;

  friend bool operator==(const DefaultsError&, const DefaultsError&) = default;
};

namespace detail {
class DefaultsDomain;
}

class UserDefaults {
 public:
  // A new, empty domain kept in memory only.
  static UserDefaults inMemory();
  // The domain kept in `file`: its values are read now, and every write replaces the file
  // atomically. A file that is not a domain is set aside (DefaultsFile.hpp) and the domain starts
  // empty; a missing file is an empty domain. A file that exists but cannot be read (permissions,
  // an I/O error, no regular file) is never replaced: the domain reads as empty, every write answers
  // fileUnreadable, and `logger` gets one line saying why.
  static UserDefaults persistent(std::filesystem::path file, Logger logger = {});

  // The stored value with its type; nothing when absent.
  std::optional<DefaultsValue> object(std::string_view key) const;
  // The truth-value reading: a truth value as it is, a number as "not zero", a text when it reads
  // "true" or "yes" (any case) or a non-zero integer; false for anything else or absent.
  bool boolean(std::string_view key) const;
  // The integer reading: an integer as it is, a floating-point number truncated towards zero, a
  // truth value as 0 or 1, a text holding a whole integer; 0 for anything else or absent.
  std::int64_t integer(std::string_view key) const;
  // The list of texts stored under the key; nothing when absent or of another type.
  std::optional<std::vector<std::string>> stringList(std::string_view key) const;

  // Stores the value; for a file-backed domain the file is written before the call returns. The
  // value is kept in memory also when writing the file fails, which the answer reports; a value
  // without a stored form is refused and not kept.
  Result<void, DefaultsError> set(std::string_view key, DefaultsValue value) const;
  Result<void, DefaultsError> remove(std::string_view key) const;

 private:
  explicit UserDefaults(std::shared_ptr<detail::DefaultsDomain> domain) : domain_(std::move(domain)) {}

  std::shared_ptr<detail::DefaultsDomain> domain_;
};

// Opens other applications' preference domains by name ("com.apple.dock"). Any thread.
class DefaultsSuites {
 public:
  virtual ~DefaultsSuites() = default;

  // The domain of that name; nothing when it cannot be opened.
  virtual std::optional<UserDefaults> openSuite(std::string_view name) = 0;
};

// What a desktop without other applications' preference domains answers: none can be opened.
class AbsentDefaultsSuites final : public DefaultsSuites {
 public:
  std::optional<UserDefaults> openSuite(std::string_view) override { return std::nullopt; }
};

}  // namespace zelvora::foundation
