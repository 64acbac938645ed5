#include "PinEngine/DeckStore.hpp"

#include <cmath>
#include <string>
#include <unordered_set>

#include "PinCore/Coding/Document.hpp"
#include "PinEngine/PinStore.hpp"
#include "PinEngine/PreservedEntries.hpp"
#include "PinEngine/StoreFiles.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

// How many copies of damaged archives one second can hold apart before giving up; far more than
// any launch loop could make.
constexpr int kMaxCopiesPerSecond = 1000;

long long unixSeconds(runtime::WallTime now) {
  return static_cast<long long>(std::trunc(now.time_since_epoch().count())) + runtime::kUnixSecondsAtWallEpoch;
}

}  // namespace

std::filesystem::path DeckStore::defaultURL(const EngineDataFolder& dataFolder) { return dataFolder.path / kFileName; }

DeckStore DeckStore::alongside(const PinStore& pins, foundation::Logger logger) {
  return DeckStore(pins.fileURL().parent_path() / kFileName, pins.clock(), std::move(logger));
}

DeckStore::DeckStore(std::filesystem::path fileURL, WallClock clock, foundation::Logger logger)
    : fileURL_(std::move(fileURL)),
      clock_(std::move(clock)),
      logger_(std::move(logger)),
      preserved_(std::make_shared<detail::PreservedEntries>()) {}

Result<std::filesystem::path, StoreError> DeckStore::copyDamagedArchiveAside(std::string_view bytes) const {
  const std::string stem = fileURL_.filename().string() + ".corrupt-" + std::to_string(unixSeconds(clock_()));
  for (int attempt = 0; attempt < kMaxCopiesPerSecond; ++attempt) {
    const std::string name = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    const std::filesystem::path copy = fileURL_.parent_path() / name;
    auto written = foundation::writeFileAtomically(copy, bytes, foundation::ExistingFile::keep);
    if (written) return copy;
    if (written.error().kind != foundation::FileErrorKind::alreadyExists) {
      return unexpected(StoreError::fromFile(written.error()));
    }
  }
  return unexpected(StoreError::fromFile(
      foundation::FileError{foundation::FileErrorKind::alreadyExists, std::make_error_code(std::errc::file_exists),
                            fileURL_.parent_path() / stem}));
}

Result<std::vector<PinDeck>, StoreError> DeckStore::load() const {
  auto bytes = foundation::readWholeFile(fileURL_);
  if (!bytes) {
    if (detail::isMissingFile(bytes.error())) {
      preserved_->replace({});
      return std::vector<PinDeck>{};
    }
    return unexpected(StoreError::fromFile(bytes.error()));
  }

  const json parsed = detail::parseStoredDocument(*bytes);
  if (parsed.is_discarded() || !parsed.is_array()) {
    // The damaged file is the only copy of the user's decks; it must be safe elsewhere before an
    // empty list is handed out that the next save would write over it.
    auto copy = copyDamagedArchiveAside(*bytes);
    if (!copy) return unexpected(copy.error());
    logger_.error("看板存档读不懂，已备份到 " + copy->filename().string());
    preserved_->replace({});
    return std::vector<PinDeck>{};
  }

  std::vector<PinDeck> decks;
  std::vector<json> preserved;
  std::unordered_set<PinDeckID> seen;
  for (const json& element : parsed) {
    auto deck = decode<PinDeck>(element);
    if (!deck || !seen.insert(deck->id).second) {
      preserved.push_back(element);
      continue;
    }
    decks.push_back(std::move(*deck));
  }
  preserved_->replace(std::move(preserved));
  return decks;
}

Result<void, StoreError> DeckStore::save(const std::vector<PinDeck>& decks) const {
  json array = json::array();
  for (const PinDeck& deck : decks) {
    auto encoded = encode(deck);
    if (!encoded) {
      return unexpected(StoreError{StoreErrorKind::encodeFailed, encoded.error().description, std::nullopt});
    }
    array.push_back(std::move(*encoded));
  }
  for (json& entry : preserved_->copy()) array.push_back(std::move(entry));

  auto text = storedDocumentText(array);
  if (!text) return unexpected(StoreError{StoreErrorKind::encodeFailed, text.error().description, std::nullopt});
  if (auto written = foundation::writeFileAtomically(fileURL_, *text); !written) {
    return unexpected(StoreError::fromFile(written.error()));
  }
  return {};
}

}  // namespace zelvora
