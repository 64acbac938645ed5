#include "PinEngine/HiddenWindowStore.hpp"

#include <string>
#include <unordered_set>

#include "PinCore/Coding/Document.hpp"
#include "PinEngine/StoreFiles.hpp"

namespace zelvora {
using nlohmann::json;

std::filesystem::path HiddenWindowStore::defaultURL(const EngineDataFolder& dataFolder) {
  return dataFolder.path / kFileName;
}

HiddenWindowStore::HiddenWindowStore(std::filesystem::path fileURL, foundation::Logger logger)
    : fileURL_(std::move(fileURL)), logger_(std::move(logger)), lock_(std::make_shared<std::mutex>()) {}

namespace {

std::vector<HiddenWindowRecord> salvagedFrom(const json& parsed) {
  if (parsed.is_discarded() || !parsed.is_array()) return {};
  std::vector<HiddenWindowRecord> records;
  std::unordered_set<std::uint32_t> seen;
  for (const json& element : parsed) {
    if (!element.is_object()) continue;
    auto record = decode<HiddenWindowRecord>(element);
    if (!record || !seen.insert(record->windowID).second) continue;
    records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace

std::vector<HiddenWindowRecord> salvageHiddenWindowRecords(std::string_view bytes) {
  return salvagedFrom(detail::parseStoredDocument(bytes));
}

Result<std::vector<HiddenWindowRecord>, StoreError> HiddenWindowStore::readRecoveringCorruptionUnsafe() const {
  auto bytes = foundation::readWholeFile(fileURL_);
  if (!bytes) {
    if (detail::isMissingFile(bytes.error())) return std::vector<HiddenWindowRecord>{};
    return unexpected(StoreError::fromFile(bytes.error()));
  }
  // Every element must decode; repeated windows are taken as stored on this path.
  const json parsed = detail::parseStoredDocument(*bytes);
  if (!parsed.is_discarded()) {
    if (auto records = decode<std::vector<HiddenWindowRecord>>(parsed)) return std::move(*records);
  }

  std::vector<HiddenWindowRecord> salvaged = salvagedFrom(parsed);
  auto repaired = [&]() -> Result<void, StoreError> {
    if (auto copied = detail::makeBackupCopy(fileURL_, *bytes); !copied) {
      return unexpected(StoreError::fromFile(copied.error()));
    }
    return writeUnsafe(salvaged);
  }();
  if (!repaired) {
    logger_.error("源窗口原位记录损坏且自愈失败：" + repaired.error().description);
    return unexpected(repaired.error());
  }
  logger_.error("源窗口原位记录损坏，已备份原文件并抢救 " + std::to_string(salvaged.size()) + " 条有效记录");
  return salvaged;
}

Result<void, StoreError> HiddenWindowStore::writeUnsafe(const std::vector<HiddenWindowRecord>& records) const {
  if (records.empty()) {
    std::error_code error;
    std::filesystem::remove(fileURL_, error);  // a missing file is no error here
    if (error) {
      return unexpected(StoreError::fromFile(foundation::FileError{foundation::FileErrorKind::removeFailed, error, fileURL_}));
    }
    return {};
  }
  auto encoded = encode(records);
  if (!encoded) return unexpected(StoreError{StoreErrorKind::encodeFailed, encoded.error().description, std::nullopt});
  auto text = storedDocumentText(*encoded);
  if (!text) return unexpected(StoreError{StoreErrorKind::encodeFailed, text.error().description, std::nullopt});
  if (auto written = foundation::writeFileAtomically(fileURL_, *text); !written) {
    return unexpected(StoreError::fromFile(written.error()));
  }
  return {};
}

bool HiddenWindowStore::update(const Change& change) const {
  auto records = readRecoveringCorruptionUnsafe();
  if (records) {
    change(*records);
    if (auto written = writeUnsafe(*records); !written) records = unexpected(written.error());
  }
  if (!records) {
    logger_.error("无法更新源窗口原位记录：" + records.error().description);
    return false;
  }
  return true;
}

std::vector<HiddenWindowRecord> HiddenWindowStore::loadAll() const {
  std::lock_guard guard(*lock_);
  return readRecoveringCorruptionUnsafe().value_or(std::vector<HiddenWindowRecord>{});
}

bool HiddenWindowStore::upsert(const HiddenWindowRecord& record) const {
  std::lock_guard guard(*lock_);
  return update([&record](std::vector<HiddenWindowRecord>& records) {
    std::erase_if(records, [&](const HiddenWindowRecord& kept) { return kept.windowID == record.windowID; });
    records.push_back(record);
  });
}

void HiddenWindowStore::remove(std::uint32_t windowID) const {
  std::lock_guard guard(*lock_);
  update([windowID](std::vector<HiddenWindowRecord>& records) {
    std::erase_if(records, [&](const HiddenWindowRecord& kept) { return kept.windowID == windowID; });
  });
}

void HiddenWindowStore::clear() const {
  std::lock_guard guard(*lock_);
  update([](std::vector<HiddenWindowRecord>& records) { records.clear(); });
}

}  // namespace zelvora
