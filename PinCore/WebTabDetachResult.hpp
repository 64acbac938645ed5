// WebTabDetachResult: how a request to move a web pin's browser tab into a window of its own
// ended, as the browser extension answered it (or did not). A value; any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct WebTabDetachResult {
  enum class Kind {
    detached,       // the tab is in a window of its own: its frame, zoom and the element's place
    refused,        // the extension refused (also a reply that cannot be used)
    timedOut,       // no answer in time
    unavailable,    // no extension of the pin's profile could be asked
    unsupported,    // the extension cannot do it
    sourceChanged,  // the tab no longer shows the page the pin was made from
  };

  Kind kind = Kind::refused;
  // For `detached` only.
  Rect windowFrame;
  double pageZoom = 1;
  std::optional<Rect> anchorViewportRect;

  static WebTabDetachResult detached(Rect windowFrame, double pageZoom, std::optional<Rect> anchorViewportRect) {
    return {Kind::detached, windowFrame, pageZoom, anchorViewportRect};
  }
  static WebTabDetachResult of(Kind kind) { return {kind, Rect(), 1, std::nullopt}; }

  // The case name, with its values for `detached`.
  std::string description() const;

  friend bool operator==(const WebTabDetachResult&, const WebTabDetachResult&) = default;
};

}  // namespace zelvora
