// The coordinator's pin archive: the read at launch, the restore that merges the saved pins with
// the ones made meanwhile, the save step every change ends with, and the retry loop of failed
// writes. An archive that was not read, or could not be read, is never overwritten.
#include <string>
#include <utility>

#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::logError(std::string_view message) const { log_.error(logCategory, message); }

void PinCoordinator::readSavedArchive() {
  loadDecksIfNeeded();
  if (archive_ != ArchiveStage::notRead && archive_ != ArchiveStage::unreadable) return;
  auto contents = store_.read();
  if (!contents) {
    archive_ = ArchiveStage::unreadable;
    logError("读取钉存档失败：" + contents.error().description);
    if (onPersistError) onPersistError(contents.error());
    return;
  }
  switch (contents->kind()) {
    case PinArchiveContents::Kind::corrupted:
      archive_ = ArchiveStage::corrupted;
      logError("钉存档损坏，已备份原文件");
      return;
    case PinArchiveContents::Kind::missing:
      archive_ = ArchiveStage::read;
      savedPins_.clear();
      return;
    case PinArchiveContents::Kind::pins:
      committedWebStores_ = webStores(contents->pins());
      committedFrozenPins_ = frozenPins(contents->pins());
      archive_ = ArchiveStage::read;
      savedPins_ = contents->pins();
      return;
  }
}

void PinCoordinator::restoreSaved() {
  restoreRequested_ = true;
  saveStep();
}

void PinCoordinator::saveStep() {
  prepareArchiveForWrite();
  const std::vector<PinSpec> specs = allSpecs();
  writeArchive(specs);
  if (onSpecsChanged) onSpecsChanged(specs);
}

void PinCoordinator::prepareArchiveForWrite() {
  readSavedArchive();
  if (!restoreRequested_ || archive_ != ArchiveStage::read) return;
  std::vector<PinSpec> saved = std::move(savedPins_);
  savedPins_.clear();
  mergeSavedPins(saved);
  archive_ = ArchiveStage::restored;
  arbitrateRestoredLiveRefresh();
  pruneEmptyDecks(std::nullopt);
  for (const PinSpec& savedSpec : saved) {
    PinSession* pinSession = session(savedSpec.id);
    if (pinSession == nullptr || pinSession->spec.isFrozen() || pinSession->spec.capture() == nullptr) continue;
    start(savedSpec.id, *pinSession->spec.capture(), std::nullopt, std::nullopt);
  }
  pruneOrphanFrozenSnapshots();
}

// Saved pins first in archive order, then the pins made before the restore in their order. A
// saved pin whose id already has a session takes the saved spec and keeps its session.
void PinCoordinator::mergeSavedPins(std::vector<PinSpec> saved) {
  std::vector<PinID> madeBefore = std::move(order_);
  order_.clear();
  for (PinSpec& savedSpec : saved) {
    if (PinSession* existing = session(savedSpec.id)) {
      existing->spec = savedSpec;
      continue;
    }
    const PinID id = savedSpec.id;
    order_.push_back(id);
    sessions_.emplace(id, PinSession(savedSpec));
  }
  for (const PinID& id : madeBefore) {
    if (std::find(order_.begin(), order_.end(), id) == order_.end()) order_.push_back(id);
  }
}

bool PinCoordinator::writeArchive(const std::vector<PinSpec>& specs) {
  std::vector<PinSpec> toWrite;
  switch (archive_) {
    case ArchiveStage::notRead:
    case ArchiveStage::unreadable:
      // The file may hold pins nobody knows: hold the write until it has been read.
      archiveWritePending_ = true;
      schedulePersistRetry();
      return false;
    case ArchiveStage::corrupted:
      // The damaged file was copied aside; still, an empty list does not replace it before the
      // first real write.
      if (!hasWrittenArchive_ && specs.empty()) return false;
      toWrite = specs;
      break;
    case ArchiveStage::restored:
      toWrite = specs;
      break;
    case ArchiveStage::read:
      toWrite = savedPins_;
      toWrite.insert(toWrite.end(), specs.begin(), specs.end());
      break;
  }

  if (auto saved = store_.save(toWrite); !saved) {
    archiveWritePending_ = true;
    schedulePersistRetry();
    logError("保存钉存档失败：" + saved.error().description);
    if (onPersistError) onPersistError(saved.error());
    return false;
  }
  hasWrittenArchive_ = true;
  archiveWritePending_ = false;
  archiveRetries_.stop();
  committedWebStores_ = webStores(toWrite);
  committedFrozenPins_ = frozenPins(toWrite);
  return true;
}

void PinCoordinator::schedulePersistRetry() {
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  archiveRetries_.start([weak] {
    auto self = weak.lock();
    if (!self || !self->archiveWritePending_) return true;
    self->prepareArchiveForWrite();
    if (!self->writeArchive(self->allSpecs())) return false;
    if (self->onSpecsChanged) self->onSpecsChanged(self->allSpecs());
    return true;
  });
}

bool PinCoordinator::knowsAllPins() const {
  return archive_ == ArchiveStage::restored && store_.preservedEntryCount() == 0 && !store_.mayHaveLostPins();
}

std::optional<std::unordered_set<Uuid>> PinCoordinator::webDataStoresToKeep() const {
  if (!knowsAllPins()) return std::nullopt;
  std::unordered_set<Uuid> stores = committedWebStores_;
  stores.merge(webStores(allSpecs()));
  return stores;
}

bool PinCoordinator::mayHaveLostWebData() const {
  return archive_ == ArchiveStage::restored && store_.preservedEntryCount() == 0 && store_.mayHaveLostPins();
}

void PinCoordinator::markLostWebDataAccountedFor() {
  if (!store_.mayHaveLostPins()) return;
  if (auto removed = store_.forgetLostPins(); !removed) logError("撤掉丢钉标记失败：" + removed.error().description);
}

std::unordered_set<Uuid> PinCoordinator::webStores(const std::vector<PinSpec>& specs) {
  std::unordered_set<Uuid> stores;
  for (const PinSpec& spec : specs) {
    if (const WebPinSpec* web = spec.webPin()) stores.insert(web->dataStoreIdentifier(spec.id));
  }
  return stores;
}

std::unordered_set<PinID> PinCoordinator::frozenPins(const std::vector<PinSpec>& specs) {
  std::unordered_set<PinID> frozen;
  for (const PinSpec& spec : specs) {
    if (spec.isFrozen()) frozen.insert(spec.id);
  }
  return frozen;
}

}  // namespace zelvora
