// PinDetailInfo: the texts of the manager's detail pane that describe a pin: its status line,
// its web page, the part of the source it shows and the window it comes from. Pure; main actor,
// as FrozenTimeFormat.
#pragma once

#include <string>
#include <string_view>

#include "PinCore/PinOperations.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

struct PinDetailInfo {
  PinDetailInfo() = delete;

  // "Frozen" with the snapshot's time in the full frozen-time form.
  static std::string frozenStatusLabel(const FrozenSnapshot& snapshot, const L10n& l10n, const FrozenTimeFormat& times);

  // A pin that is not frozen: the web-card text for a web pin; for a capture pin the live text
  // only when it asks for live refresh and live refresh is allowed, else the periodic text.
  static std::string liveStatusLabel(const PinSpec& spec, const PinOperations& operations, const L10n& l10n);

  // The host (without a lower-case "www.") followed directly by the path unless the path is empty
  // or "/"; query and fragment never show. An address that does not parse or has no host (a bare
  // word, a file path) comes back unchanged.
  static std::string webPageLabel(std::string_view address);

  // "W × H", each side rounded half away from zero. A side that is no finite number or does not
  // fit a 64-bit integer still gives a text ("∞", "NaN", or its digits).
  static std::string formatSize(Size size);

  // What part of the source a pin shows: the frozen image's size; a web pin's cropped or picked
  // element size, rounded and raised to at least 48 × 36; a capture pin's region size, or the
  // element or window text.
  static std::string regionLabel(const PinSpec& spec, const L10n& l10n);

  // The source window's title without surrounding white space; when that is empty, the
  // desktop-widget text for a desktop widget, else the application name.
  static std::string sourceWindowLabel(const CaptureSpec& capture, const L10n& l10n);
};

}  // namespace zelvora
