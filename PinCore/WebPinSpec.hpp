// WebPinSpec: everything a web pin remembers about its page (address, browser profile, picked
// element, where it was picked and three display choices), with the rules that choose its web
// data store, whether it follows the browser's DOM mirror and how it lays the page out.
// Plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Base/Uuid.hpp"
#include "PinCore/WebTargetSpec.hpp"

namespace zelvora {

class PinID;

struct WebPinSpec {
  std::string url;
  std::string profileID;
  WebTargetSpec target;
  bool isolateSession = false;
  std::optional<std::int64_t> sourceTabID;
  std::optional<std::string> browserBundleID;
  std::optional<std::string> browserName;
  std::optional<std::string> mirrorID;
  std::optional<std::string> sourceDocumentID;
  std::optional<std::string> sourcePageURL;
  bool preferDirectLoad = false;
  bool useDesktopScaledLayout = false;

  // The pin shows the live DOM mirror of its source tab.
  bool followsSourceMirror() const;
  // The web-pin view lays the page out in the real viewport.
  bool usesRealViewport() const;
  // The persistent web data store of the pin: one per browser profile, or one per pin when the
  // session is isolated.
  Uuid dataStoreIdentifier(const PinID& pinID) const;

  // A UUID made from the SHA-256 digest of the text's UTF-8 bytes, marked as version 5 with the
  // RFC 4122 variant; the same text always gives the same identifier.
  static Uuid deterministicUUID(std::string_view text);

  friend bool operator==(const WebPinSpec& left, const WebPinSpec& right);
};

// Stored with every key except the empty optional ones; the three truth values read as false when
// missing or null.
void to_json(nlohmann::json& json, const WebPinSpec& spec);
WebPinSpec decodeValue(const coding::Reader& reader, std::type_identity<WebPinSpec>);

// How turning a web pin into a capture of its browser window ended.
enum class WebPinFallbackResult {
  switched,
  pinGone,
  noSourceTab,
  tabRefused,
  timedOut,
  extensionUnavailable,
  extensionOutdated,
  windowNotFound,
  anchorNotFound,
  saveFailed,
  sourceChanged,
};

}  // namespace zelvora
