// HiddenWindowStore: keeps the records of source windows parked on the stage in
// "hidden-windows.json", one per window. Every change is a read-modify-write of the whole file
// under one lock shared by all copies of the store; a file that does not decode is repaired on the
// spot (readable records salvaged, the old content copied aside); an empty list is no file.
// Synchronous; called from source hiding's serial executor, safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "PinEngine/EngineDataFolder.hpp"
#include "PinEngine/HiddenWindowRecord.hpp"
#include "PinEngine/StoreError.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Foundation/SystemLogger.hpp"

namespace zelvora {

class HiddenWindowStore {
 public:
  static constexpr const char* kFileName = "hidden-windows.json";
  static constexpr const char* kLogCategory = "hiding";

  // "hidden-windows.json" in the data folder.
  static std::filesystem::path defaultURL(const EngineDataFolder& dataFolder);

  // Each store made here has its own lock; its copies share it. `logger` is the "hiding" category.
  HiddenWindowStore(std::filesystem::path fileURL, foundation::Logger logger);

  const std::filesystem::path& fileURL() const { return fileURL_; }

  // Every record, repairing a damaged file first; an unreadable file gives none.
  std::vector<HiddenWindowRecord> loadAll() const;
  // Replaces every record of the record's window by it, placed last; true when the file was written.
  bool upsert(const HiddenWindowRecord& record) const;
  // Removes every record of that window (the file goes away with the last record).
  void remove(std::uint32_t windowID) const;
  // Removes every record.
  void clear() const;

 private:
  using Change = std::function<void(std::vector<HiddenWindowRecord>&)>;

  // The steps below run only with the lock held; none of them takes it.
  Result<std::vector<HiddenWindowRecord>, StoreError> readRecoveringCorruptionUnsafe() const;
  Result<void, StoreError> writeUnsafe(const std::vector<HiddenWindowRecord>& records) const;
  bool update(const Change& change) const;

  std::filesystem::path fileURL_;
  foundation::Logger logger_;
  std::shared_ptr<std::mutex> lock_;
};

// The records of a damaged file that still decode, the first of each window winning; nothing when
// the bytes are not a JSON array.
std::vector<HiddenWindowRecord> salvageHiddenWindowRecords(std::string_view bytes);

}  // namespace zelvora
