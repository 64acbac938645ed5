// WebPickPayload: what the browser extension sends when the user picks an element of a page: the
// page, the browser profile, the picked element, optionally the tab's session, and the requests
// about the new pin. A wire value with its JSON form (keyed geometry); never stored. It may carry
// the tab's session, so like the session it has no printing operator and is never logged.
// Plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PinCore/Coding/CodingFwd.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "PinCore/WebTargetSpec.hpp"
#include "Platform/Geometry/Point.hpp"

namespace zelvora {

struct WebPickPayload {
  std::string url;
  std::string title;
  std::string profileID;
  // A screen position the extension reports with the pick; kept and compared, not acted upon.
  std::optional<Point> screenOrigin;
  WebTargetSpec target;
  std::optional<WebSessionSnapshot> session;
  std::optional<std::int64_t> sourceTabID;
  std::optional<double> initialZoom;
  // The extension's preference for a capture of the browser window; kept and compared, not acted upon.
  bool preferCaptureFallback = false;
  std::optional<std::string> mirrorID;
  std::optional<std::string> sourceDocumentID;
  std::optional<std::string> sourcePageURL;
  bool freezeOnPin = false;

  // Texts compare by canonical equivalence.
  friend bool operator==(const WebPickPayload& left, const WebPickPayload& right);
};

// "url", "title", "profileID", "target", "preferCaptureFallback" and "freezeOnPin" always
// written; the optional keys only when present. Both truth values read as false when missing or
// null; "screenOrigin" is {"x", "y"}.
void to_json(nlohmann::json& json, const WebPickPayload& payload);
WebPickPayload decodeValue(const coding::Reader& reader, std::type_identity<WebPickPayload>);

}  // namespace zelvora
