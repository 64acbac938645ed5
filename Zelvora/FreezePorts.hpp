// FreezePorts: what the delegate's freeze commands drive outside the pin windows: the coordinator's
// frozen pins and their stored stills, the fresh capture of a frozen pin, the off-screen refresher
// of web pins, the thumbnails, the pasteboard, the Screen Recording permission, the error log and
// the message texts. The production parts do each over the real objects; tests record the calls on
// a fake. Main actor only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/Date.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinEngine/FrozenRefreshError.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/UI/Model/Pasteboard.hpp"
#include "Zelvora/DiagnosticLines.hpp"
#include "Zelvora/FrozenWebRefresher.hpp"

namespace zelvora {

class FreezePorts {
 public:
  virtual ~FreezePorts() = default;

  // --- The coordinator ---
  virtual std::optional<PinSpec> pinSpec(const PinID& pin) = 0;
  // Stores the still and freezes the pin; what went wrong when the still could not be stored.
  virtual std::optional<ErrorDescription> freeze(const PinID& pin, const PixelImage& image, Size contentSize,
                                                 Date at) = 0;
  virtual void unfreeze(const PinID& pin) = 0;
  // Replaces a frozen pin's stored still; what went wrong when it could not be stored.
  virtual std::optional<ErrorDescription> updateFrozenSnapshot(const PinID& pin, const PixelImage& image,
                                                               Size contentSize, Date at) = 0;
  // The stored still, read from its file; null when there is none.
  virtual ImageRef storedFrozenImage(const PinID& pin) = 0;
  // The stored still's PNG file as it is on disk.
  virtual std::optional<std::vector<std::uint8_t>> frozenPNGData(const PinID& pin) = 0;
  // One fresh frame of a frozen capture pin's source.
  virtual runtime::Async<Result<CapturedFrame, FrozenRefreshError>> refreshFrozenCapture(PinID pin,
                                                                                       runtime::Duration timeout) = 0;
  virtual FrozenWebRefresher& webRefresher() = 0;

  // --- The thumbnails, the pasteboard and the permission ---
  virtual void setFrozenThumbnail(ImageRef image, const PinID& pin) = 0;
  // Clears the pasteboard and writes one item of these flavours.
  virtual void writePasteboard(std::vector<ui::PasteboardItem> flavours) = 0;
  virtual bool hasScreenRecording() = 0;
  virtual void requestScreenRecording() = 0;

  // --- The log and texts ---
  virtual void logError(std::string_view tag, const ErrorDescription& error) = 0;
  virtual std::string text(std::string_view key) = 0;
  // "freeze.updatedTo" with the time of day of `at` ("HH:mm").
  virtual std::string updatedToText(Date at) = 0;
};

}  // namespace zelvora
