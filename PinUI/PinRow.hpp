// PinRow: one pin as the manager's list shows it: its spec, list status, whether its source is
// hidden, its latest thumbnail. Plain value; main actor for the subtitle, as FrozenTimeFormat.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinListStatus.hpp"

namespace zelvora {

struct PinRow {
  PinSpec spec;
  std::optional<PinListStatus> status;  // none while binding, live or searching
  bool sourceHidden = false;            // the source window is hidden on the stage
  ImageRef thumbnail;  // the latest thumbnail, if any

  PinRow(PinSpec spec, bool sourceHidden, std::optional<PinListStatus> status = std::nullopt,
         ImageRef thumbnail = nullptr)
      : spec(std::move(spec)), status(status), sourceHidden(sourceHidden), thumbnail(std::move(thumbnail)) {}

  const PinID& id() const { return spec.id; }

  // The source label; a frozen pin adds the time it was frozen, a live one whose source is hidden
  // says so.
  std::string subtitle(const L10n& l10n, const FrozenTimeFormat& times) const;

  // Thumbnails are equal when both are missing or both are the same image object.
  friend bool operator==(const PinRow&, const PinRow&) = default;
};

}  // namespace zelvora
