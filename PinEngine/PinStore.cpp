#include "PinEngine/PinStore.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <unordered_set>

#include "PinCore/Coding/Document.hpp"
#include "PinCore/PinSpecMigration.hpp"
#include "PinEngine/PreservedEntries.hpp"
#include "PinEngine/StoreFiles.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

// Whether the element, as read, is already a current document: its "version" is the whole number
// 2 (written 2 or 2.0, as the migration reads it). Anything else was rewritten on the way in, so the
// file is copied aside before a save can replace it.
bool isCurrentVersion(const json& element) {
  const auto version = element.find("version");
  if (version == element.end()) return false;
  if (version->is_number_integer() || version->is_number_unsigned()) {
    return version->get<std::int64_t>() == PinSpec::currentVersion;
  }
  if (version->is_number_float()) return version->get<double>() == static_cast<double>(PinSpec::currentVersion);
  return false;
}

// The migration copies values without checking them; should a malformed entry make the JSON
// library throw on the way, that entry is one more to preserve, never the end of the read.
std::optional<json> migratedOrNothing(const json& element) {
  try {
    return PinSpecMigration::migrate(element);
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// "2026-03-01T09:15:02Z": whole seconds in UTC.
std::string internetDateTime(runtime::WallTime now) {
  const auto seconds =
      static_cast<std::time_t>(std::floor(now.time_since_epoch().count())) + runtime::kUnixSecondsAtWallEpoch;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

StoreError encodingFailure(const EncodingError& error) {
  return StoreError{StoreErrorKind::encodeFailed, error.description + " at " + error.codingPath.text(), std::nullopt};
}

}  // namespace

std::filesystem::path PinStore::defaultURL(const EngineDataFolder& dataFolder) { return dataFolder.path / kFileName; }

PinStore::PinStore(std::filesystem::path fileURL, WallClock clock)
    : fileURL_(std::move(fileURL)), clock_(std::move(clock)), preserved_(std::make_shared<detail::PreservedEntries>()) {}

std::filesystem::path PinStore::lostPinsMarkerURL() const {
  return fileURL_.parent_path() / (fileURL_.filename().string() + ".lost-pins");
}

Result<void, StoreError> PinStore::setAsideUnusableArchive(std::string_view bytes) const {
  auto copy = detail::makeBackupCopy(fileURL_, bytes);
  if (!copy) return unexpected(StoreError::fromFile(copy.error()));
  const std::string line = internetDateTime(clock_()) + " " + copy->filename().string() + "\n";
  if (auto appended = detail::appendLine(lostPinsMarkerURL(), line); !appended) {
    return unexpected(StoreError::fromFile(appended.error()));
  }
  return {};
}

Result<PinArchiveContents, StoreError> PinStore::read() const {
  auto bytes = foundation::readWholeFile(fileURL_);
  if (!bytes) {
    if (!detail::isMissingFile(bytes.error())) return unexpected(StoreError::fromFile(bytes.error()));
    preserved_->replace({});
    return PinArchiveContents::missing();
  }

  const json parsed = detail::parseStoredDocument(*bytes);
  if (parsed.is_discarded() || !parsed.is_array()) {
    if (auto setAside = setAsideUnusableArchive(*bytes); !setAside) return unexpected(setAside.error());
    preserved_->replace({});
    return PinArchiveContents::corrupted();
  }

  std::vector<PinSpec> pins;
  std::vector<json> preserved;
  std::unordered_set<PinID> seen;
  bool needsBackup = false;
  for (const json& element : parsed) {
    std::optional<PinSpec> pin;
    if (std::optional<json> migrated = migratedOrNothing(element)) {
      if (auto decoded = decode<PinSpec>(*migrated)) pin = std::move(*decoded);
    }
    if (!pin || !seen.insert(pin->id).second) {
      // Kept exactly as read (not in its migrated form), so that a later version of the program
      // finds what it wrote.
      preserved.push_back(element);
      needsBackup = true;
      continue;
    }
    needsBackup = needsBackup || !isCurrentVersion(element);
    pins.push_back(std::move(*pin));
  }

  if (needsBackup) {
    if (auto copy = detail::makeBackupCopy(fileURL_, *bytes); !copy) return unexpected(StoreError::fromFile(copy.error()));
  }
  preserved_->replace(std::move(preserved));
  return PinArchiveContents::pinsRead(std::move(pins));
}

Result<std::vector<PinSpec>, StoreError> PinStore::load() const {
  return read().map([](PinArchiveContents contents) { return contents.pins(); });
}

Result<void, StoreError> PinStore::save(const std::vector<PinSpec>& pins) const {
  json array = json::array();
  array.get_ref<json::array_t&>().reserve(pins.size());
  for (const PinSpec& pin : pins) {
    auto encoded = encode(pin);
    if (!encoded) return unexpected(encodingFailure(encoded.error()));
    array.push_back(std::move(*encoded));
  }
  for (json& entry : preserved_->copy()) array.push_back(std::move(entry));

  auto text = storedDocumentText(array);
  if (!text) return unexpected(encodingFailure(text.error()));
  if (auto written = foundation::writeFileAtomically(fileURL_, *text); !written) {
    return unexpected(StoreError::fromFile(written.error()));
  }
  return {};
}

std::size_t PinStore::preservedEntryCount() const { return preserved_->count(); }

bool PinStore::mayHaveLostPins() const {
  struct stat status {};
  if (::stat(lostPinsMarkerURL().c_str(), &status) == 0) return true;
  // Only a marker known to be absent clears the doubt.
  return errno != ENOENT;
}

Result<void, StoreError> PinStore::forgetLostPins() const {
  if (!mayHaveLostPins()) return {};
  std::error_code error;
  std::filesystem::remove(lostPinsMarkerURL(), error);
  if (error) {
    return unexpected(StoreError::fromFile(
        foundation::FileError{foundation::FileErrorKind::removeFailed, error, lostPinsMarkerURL()}));
  }
  return {};
}

}  // namespace zelvora
