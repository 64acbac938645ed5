// PinStore: owns "pins.json", the archive of every pin. Built so that nothing the user once had is
// silently lost: entries it cannot take as pins (unknown versions, damaged or repeated entries) are
// preserved and written back behind the known pins; a file whose top level is unusable is copied
// aside and flagged in the ".lost-pins" marker; and the old content is copied aside before a file
// that needed migration or repair can be overwritten. Synchronous; the pin coordinator reads once
// and then saves, one call at a time (main actor). Copies of a store share its preserved entries;
// preservedEntryCount may be asked from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "PinCore/PinSpec.hpp"
#include "PinEngine/EngineDataFolder.hpp"
#include "PinEngine/StoreError.hpp"
#include "Platform/Base/Result.hpp"

namespace zelvora {

namespace detail {
class PreservedEntries;
}

// What a read of the archive found.
class PinArchiveContents {
 public:
  enum class Kind {
    pins,       // the archive was read: the decodable pins in file order (possibly none)
    missing,    // there is no archive file
    corrupted,  // the file's top level is not a JSON array; it was copied aside and marked
  };

  static PinArchiveContents pinsRead(std::vector<PinSpec> pins) { return {Kind::pins, std::move(pins)}; }
  static PinArchiveContents missing() { return {Kind::missing, {}}; }
  static PinArchiveContents corrupted() { return {Kind::corrupted, {}}; }

  Kind kind() const { return kind_; }
  // The pins of a `pins` read; empty otherwise.
  const std::vector<PinSpec>& pins() const { return pins_; }

  friend bool operator==(const PinArchiveContents&, const PinArchiveContents&) = default;

 private:
  PinArchiveContents(Kind kind, std::vector<PinSpec> pins) : kind_(kind), pins_(std::move(pins)) {}

  Kind kind_;
  std::vector<PinSpec> pins_;
};

class PinStore {
 public:
  static constexpr const char* kFileName = "pins.json";

  // The data folder + "pins.json".
  static std::filesystem::path defaultURL(const EngineDataFolder& dataFolder);

  // `clock` stamps the lines of the lost-pins marker.
  PinStore(std::filesystem::path fileURL, WallClock clock);

  const std::filesystem::path& fileURL() const { return fileURL_; }
  const WallClock& clock() const { return clock_; }
  // "<archive name>.lost-pins" beside the archive: one line per unusable archive copied aside,
  // "<UTC time, yyyy-MM-ddTHH:mm:ssZ> <name of the copy>".
  std::filesystem::path lostPinsMarkerURL() const;

  // Reads and classifies the archive, replacing the preserved entries. Fails (changing nothing)
  // when the file exists but cannot be read, or when a needed backup copy or marker line cannot be
  // written. Backup copies are named "<archive name>.backup-<12 hex digits of the content's SHA-256>".
  Result<PinArchiveContents, StoreError> read() const;
  // The pins of read(); none for a missing or corrupted archive.
  Result<std::vector<PinSpec>, StoreError> load() const;
  // Writes the pins in the given order, then the preserved entries, pretty-printed with sorted keys,
  // atomically; on failure the file keeps its previous content. The preserved entries stay.
  Result<void, StoreError> save(const std::vector<PinSpec>& pins) const;

  // How many entries the last read preserved; above zero, not every pin of the archive is known.
  std::size_t preservedEntryCount() const;
  // Whether the marker may exist (true also when that cannot be told).
  bool mayHaveLostPins() const;
  // Removes the marker, once the user has been told.
  Result<void, StoreError> forgetLostPins() const;

 private:
  Result<void, StoreError> setAsideUnusableArchive(std::string_view bytes) const;

  std::filesystem::path fileURL_;
  WallClock clock_;
  std::shared_ptr<detail::PreservedEntries> preserved_;
};

}  // namespace zelvora
