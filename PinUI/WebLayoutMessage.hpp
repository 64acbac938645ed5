// WebLayoutMessage: reads the bodies the page's scripts post to a web pin's "pinLayout" handler.
// They come from the page, so every value is checked: numbers must be finite, element numbers
// integral and inside the 64-bit range, addresses web addresses. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "PinCore/WebMirrorMessages.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::WebLayoutMessage {

// The element's rectangle of an "ok" report: "x", "y", "width" and "height", all finite numbers.
std::optional<Rect> reportedRect(const nlohmann::json& body);

// The input of a "mirrorInput" message: "mid", an integral number inside the 64-bit range, and
// "input", an object that decodes as a WebMirrorInput.
struct MirrorInput {
  std::int64_t nodeID = 0;
  WebMirrorInput input;
};
std::optional<MirrorInput> mirrorInput(const nlohmann::json& body);

// The "url" of an "openExternal" message when it parses as an http or https address.
std::optional<std::string> externalURL(const nlohmann::json& body);

// The text when it parses as an address with a host and an http or https scheme.
std::optional<std::string> webAddress(std::string_view text);

// The scheme as written is exactly "https" or "http" (no other letter case).
bool isWebURL(std::string_view url);

// The number under `key` of an object when it is a finite one.
std::optional<double> finiteNumber(const nlohmann::json& object, const char* key);

// True only for the Boolean true under `key`.
bool flag(const nlohmann::json& body, std::string_view key);

}  // namespace zelvora::WebLayoutMessage
