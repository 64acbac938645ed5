// The session of a browser tab that a web pin takes over: the tab's cookies and the page's local
// and session storage, as the browser extension sends them. Wire values with their JSON forms;
// held in memory only, never stored. They carry login secrets: there is deliberately no printing
// operator, and nothing of them may be logged. Plain values; any thread.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/Coding/CodingFwd.hpp"

namespace zelvora {

struct WebCookie {
  // Cookies tied to the browser that obtained them; carried into a web pin they only fail.
  static constexpr std::array<std::string_view, 2> fingerprintBoundNames{"cf_clearance", "__cf_bm"};

  std::string name;
  std::string value;
  std::string domain;  // as the browser reports it: a leading dot for a domain-wide cookie
  std::string path;
  // Seconds since 1970-01-01 00:00:00 UTC (not the stored-date epoch); absent for a session cookie.
  std::optional<double> expiresAt;
  bool isSecure = false;
  bool isHTTPOnly = false;
  std::optional<std::string> sameSite;

  // The name is one of fingerprintBoundNames or begins with "cf_chl_", compared exactly.
  bool isBoundToBrowserFingerprint() const;

  // Texts compare by canonical equivalence.
  friend bool operator==(const WebCookie& left, const WebCookie& right);
};

struct WebSessionSnapshot {
  std::vector<WebCookie> cookies;  // in the order received; the order counts for equality
  std::map<std::string, std::string> localStorage;
  std::map<std::string, std::string> sessionStorage;

  // Cookies in order; storage keys and values by canonical equivalence.
  friend bool operator==(const WebSessionSnapshot& left, const WebSessionSnapshot& right);
};

// Every key required except "expiresAt" and "sameSite"; the snapshot's three keys are required
// even when empty, and every storage value must be a text.
void to_json(nlohmann::json& json, const WebCookie& cookie);
WebCookie decodeValue(const coding::Reader& reader, std::type_identity<WebCookie>);
void to_json(nlohmann::json& json, const WebSessionSnapshot& snapshot);
WebSessionSnapshot decodeValue(const coding::Reader& reader, std::type_identity<WebSessionSnapshot>);

}  // namespace zelvora
