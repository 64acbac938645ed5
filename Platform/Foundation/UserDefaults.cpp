#include "Platform/Foundation/UserDefaults.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>

#include "Platform/Foundation/DefaultsFile.hpp"

namespace zelvora::foundation {

namespace detail {

// The values of one domain under its lock; a file-backed domain writes its file under the same
// lock, so the file always ends with the latest value.
class DefaultsDomain {
 public:
  DefaultsDomain(std::optional<std::filesystem::path> file, const Logger& logger) : file_(std::move(file)) {
    if (!file_) return;
    LoadedDefaultsFile loaded = loadDefaultsFile(*file_);
    content_ = std::move(loaded.content);
    unreadable_ = std::move(loaded.unreadable);
    if (unreadable_) {
      logger.error(unreadable_->description() +
                   "; the file is left as it is: preferences read as their defaults and changes are not saved "
                   "until the program starts again");
    }
  }

  std::optional<DefaultsValue> value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto found = content_.values.find(key);
    if (found == content_.values.end()) return std::nullopt;
    return found->second;
  }

  Result<void, DefaultsError> set(std::string_view key, std::optional<DefaultsValue> value) {
    if (!isStorable(key, value)) {
      return unexpected(DefaultsError{DefaultsErrorKind::unstorableValue, std::nullopt});
    }
    std::lock_guard lock(mutex_);
    if (unreadable_) return unexpected(DefaultsError{DefaultsErrorKind::fileUnreadable, unreadable_});
    content_.opaqueEntries.erase(std::string(key));
    if (value) {
      content_.values.insert_or_assign(std::string(key), std::move(*value));
    } else if (auto found = content_.values.find(key); found != content_.values.end()) {
      content_.values.erase(found);
    }
    if (!file_) return {};
    if (auto written = writeFileAtomically(*file_, encodeDefaultsFile(content_)); !written) {
      return unexpected(DefaultsError{DefaultsErrorKind::writeFailed, written.error()});
    }
    return {};
  }

 private:
  mutable std::mutex mutex_;
  std::optional<std::filesystem::path> file_;
  DefaultsFileContent content_;
  std::optional<FileError> unreadable_;  // set once, when the domain opens
};

}  // namespace detail

namespace {

std::optional<std::int64_t> wholeInteger(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

std::int64_t truncated(double number) {
  if (!std::isfinite(number)) return 0;
  if (number >= 9.2233720368547758e18) return INT64_MAX;
  if (number <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(number);
}

}  // namespace

std::string DefaultsError::description() const {
  switch (kind) {
    case DefaultsErrorKind::unstorableValue:
      return "the value has no stored form (text that is not UTF-8, a number that is not finite)";
    case DefaultsErrorKind::fileUnreadable:
      return "not saved, the preferences file could not be read: " + (file ? file->description() : std::string());
    case DefaultsErrorKind::writeFailed: return file ? file->description() : "cannot write the preferences file";
  }
  return {};
}

UserDefaults UserDefaults::inMemory() {
  return UserDefaults(std::make_shared<detail::DefaultsDomain>(std::nullopt, Logger()));
}

UserDefaults UserDefaults::persistent(std::filesystem::path file, Logger logger) {
  return UserDefaults(std::make_shared<detail::DefaultsDomain>(std::move(file), logger));
}

std::optional<DefaultsValue> UserDefaults::object(std::string_view key) const { return domain_->value(key); }

bool UserDefaults::boolean(std::string_view key) const {
  const auto value = object(key);
  if (!value) return false;
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag;
  if (const auto* number = std::get_if<std::int64_t>(&*value)) return *number != 0;
  if (const auto* number = std::get_if<double>(&*value)) return *number != 0;
  if (const auto* text = std::get_if<std::string>(&*value)) {
    std::string_view trimmed = *text;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.remove_prefix(1);
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.remove_suffix(1);
    if (equalsIgnoringCase(trimmed, "true") || equalsIgnoringCase(trimmed, "yes")) return true;
    const auto number = wholeInteger(trimmed);
    return number && *number != 0;
  }
  return false;
}

std::int64_t UserDefaults::integer(std::string_view key) const {
  const auto value = object(key);
  if (!value) return 0;
  if (const auto* number = std::get_if<std::int64_t>(&*value)) return *number;
  if (const auto* number = std::get_if<double>(&*value)) return truncated(*number);
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag ? 1 : 0;
  if (const auto* text = std::get_if<std::string>(&*value)) return wholeInteger(*text).value_or(0);
  return 0;
}

std::optional<std::vector<std::string>> UserDefaults::stringList(std::string_view key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (auto* texts = std::get_if<std::vector<std::string>>(&*value)) return std::move(*texts);
  return std::nullopt;
}

Result<void, DefaultsError> UserDefaults::set(std::string_view key, DefaultsValue value) const {
  return domain_->set(key, std::move(value));
}

Result<void, DefaultsError> UserDefaults::remove(std::string_view key) const { return domain_->set(key, std::nullopt); }

}  // namespace zelvora::foundation
