#include "PinEngine/FrozenSnapshotStore.hpp"

#include <string_view>

#include "PinEngine/PinStore.hpp"
#include "PinEngine/PngCoding.hpp"

namespace zelvora {
namespace {

bool hasPngExtension(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  if (extension.size() != 4) return false;
  std::string lower;
  for (char c : extension) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == ".png";
}

}  // namespace

std::filesystem::path FrozenSnapshotStore::defaultDirectory(const EngineDataFolder& dataFolder) {
  return dataFolder.path / kFolderName;
}

FrozenSnapshotStore FrozenSnapshotStore::alongside(const PinStore& pins) {
  return FrozenSnapshotStore(pins.fileURL().parent_path() / kFolderName);
}

std::filesystem::path FrozenSnapshotStore::url(const PinID& pin) const {
  return directory_ / (pin.description() + ".png");
}

bool FrozenSnapshotStore::exists(const PinID& pin) const {
  std::error_code ignored;
  return std::filesystem::exists(url(pin), ignored);
}

Result<std::vector<std::uint8_t>, StoreError> FrozenSnapshotStore::encodePNG(const PixelImage& image) {
  auto bytes = encodePng(image);
  if (!bytes) {
    return unexpected(StoreError{StoreErrorKind::encodeFailed,
                                 "cannot encode a " + std::to_string(image.width()) + " x " +
                                     std::to_string(image.height()) + " image as PNG",
                                 std::nullopt});
  }
  return std::move(*bytes);
}

Result<void, StoreError> FrozenSnapshotStore::save(const PixelImage& image, const PinID& pin) const {
  auto bytes = encodePNG(image);
  if (!bytes) return unexpected(bytes.error());
  const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (auto written = foundation::writeFileAtomically(url(pin), content); !written) {
    return unexpected(StoreError::fromFile(written.error()));
  }
  return {};
}

std::optional<std::vector<std::uint8_t>> FrozenSnapshotStore::loadPNGData(const PinID& pin) const {
  auto content = foundation::readWholeFile(url(pin));
  if (!content) return std::nullopt;
  return std::vector<std::uint8_t>(content->begin(), content->end());
}

std::optional<PixelImage> FrozenSnapshotStore::load(const PinID& pin) const {
  auto bytes = loadPNGData(pin);
  if (!bytes) return std::nullopt;
  return decodePng(*bytes);
}

void FrozenSnapshotStore::deleteImage(const PinID& pin) const {
  std::error_code ignored;
  std::filesystem::remove(url(pin), ignored);
}

std::size_t FrozenSnapshotStore::pruneOrphans(const std::unordered_set<PinID>& keeping) const {
  // Listed in full before anything is removed, so that removal cannot disturb the listing.
  std::vector<std::filesystem::path> orphans;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::filesystem::path& path = entry->path();
    if (path.filename().string().starts_with(".") || !hasPngExtension(path)) continue;
    const std::optional<Uuid> uuid = Uuid::parse(path.stem().string());
    if (uuid && !keeping.contains(PinID(*uuid))) orphans.push_back(path);
  }
  if (error) return 0;
  std::size_t removed = 0;
  for (const std::filesystem::path& orphan : orphans) {
    std::error_code ignored;
    if (std::filesystem::remove(orphan, ignored)) ++removed;
  }
  return removed;
}

}  // namespace zelvora
