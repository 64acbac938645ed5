// FrozenSnapshotStore: one PNG per frozen pin in the folder "frozen" beside the pin archive, named
// after the pin's identifier ("<UPPER-CASE UUID>.png"), so a frozen pin's still image survives
// restarts. Holds nothing but its folder; every operation is a synchronous file-system action that
// any thread may call. Writes are atomic: a reader sees the old image or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <vector>

#include "PinCore/PinID.hpp"
#include "PinEngine/EngineDataFolder.hpp"
#include "PinEngine/StoreError.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora {

class PinStore;

class FrozenSnapshotStore {
 public:
  static constexpr const char* kFolderName = "frozen";

  // The data folder + "frozen".
  static std::filesystem::path defaultDirectory(const EngineDataFolder& dataFolder);

  // "frozen" in the folder of the pin store's archive.
  static FrozenSnapshotStore alongside(const PinStore& pins);

  explicit FrozenSnapshotStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

  const std::filesystem::path& directory() const { return directory_; }

  std::filesystem::path url(const PinID& pin) const;
  bool exists(const PinID& pin) const;

  // Encodes first, so an image that cannot be encoded (encodeFailed) leaves the folder and any
  // earlier image alone; then replaces the pin's image atomically.
  Result<void, StoreError> save(const PixelImage& image, const PinID& pin) const;
  // Nothing when there is no file or it holds no image.
  std::optional<PixelImage> load(const PinID& pin) const;
  std::optional<std::vector<std::uint8_t>> loadPNGData(const PinID& pin) const;
  // Removes the pin's image ("delete" is taken by the language); a missing file or a failed removal is ignored.
  void deleteImage(const PinID& pin) const;
  // Removes the images of pins not in `keeping`: only visible files named "<UUID>.png" (either case
  // of the UUID's digits and of the extension); anything else in the folder is never touched.
  // Answers how many were removed; 0 when the folder cannot be listed.
  std::size_t pruneOrphans(const std::unordered_set<PinID>& keeping) const;

  static Result<std::vector<std::uint8_t>, StoreError> encodePNG(const PixelImage& image);

 private:
  std::filesystem::path directory_;
};

}  // namespace zelvora
