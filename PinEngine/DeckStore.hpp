// DeckStore: owns "decks.json", the archive of the decks beside the pin archive. Decks it cannot
// decode, and repeated ones, are preserved and written back behind the known decks; a file that is
// not a JSON array is copied aside under a time-stamped name before the decks start empty.
// Synchronous; the pin coordinator loads and saves one at a time (main actor). Copies of a store
// share its preserved entries.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinEngine/EngineDataFolder.hpp"
#include "PinEngine/StoreError.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Foundation/SystemLogger.hpp"

namespace zelvora {

namespace detail {
class PreservedEntries;
}

class PinStore;

class DeckStore {
 public:
  static constexpr const char* kFileName = "decks.json";
  static constexpr const char* kLogCategory = "decks";

  // The data folder + "decks.json".
  static std::filesystem::path defaultURL(const EngineDataFolder& dataFolder);

  // "decks.json" in the folder of the pin store's archive, stamped by the pin store's clock.
  static DeckStore alongside(const PinStore& pins, foundation::Logger logger);

  // `logger` is the "decks" category of the system logger.
  DeckStore(std::filesystem::path fileURL, WallClock clock, foundation::Logger logger);

  const std::filesystem::path& fileURL() const { return fileURL_; }

  // The decks in file order. A missing file gives none. A file that is not a JSON array is copied
  // to "<name>.corrupt-<seconds since 1970>" (a later copy in the same second gets "-1", "-2", ...
  // appended, never replacing an earlier one) and gives none; when that copy cannot be made, the
  // load fails and the archive is left as it is, so that no save can replace its only copy.
  Result<std::vector<PinDeck>, StoreError> load() const;

  // Writes the decks, then the preserved entries, pretty-printed with sorted keys, atomically; on
  // failure the file keeps its previous content.
  Result<void, StoreError> save(const std::vector<PinDeck>& decks) const;

 private:
  Result<std::filesystem::path, StoreError> copyDamagedArchiveAside(std::string_view bytes) const;

  std::filesystem::path fileURL_;
  WallClock clock_;
  foundation::Logger logger_;
  std::shared_ptr<detail::PreservedEntries> preserved_;
};

}  // namespace zelvora
