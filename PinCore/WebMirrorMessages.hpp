// The DOM-mirror messages between the browser extension and a web pin: WebMirrorEvent (the tab's
// document, its changes, styles and scroll positions, and the end of the mirror) and
// WebMirrorInput (the user's clicks, typing and scrolling on the mirror, replayed in the tab).
// Wire values with their JSON forms; keys equal the field names, absent optionals left out.
// They carry page content and what the user types: no printing operator, keep them out of logs.
// Plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/Coding/CodingFwd.hpp"

namespace zelvora {

struct WebMirrorEvent {
  enum class Kind {
    snapshot,   // a complete document (html, baseURL); restarts the sequence count
    patch,      // node replacements (patches); seq follows the previous event's
    styles,     // the mirrored styles (html); seq follows the previous event's
    scroll,     // scroll positions (scrolls); no sequence rule
    popup,      // the tab opened a pop-up
    hiddenTab,  // the mirrored tab is hidden
    detached,   // the mirror ended (reason)  // layering: allowed (mirror event kind)
  };

  struct Patch {
    std::int64_t mid = 0;  // the mirror's number of the node
    std::string html;      // the node's new content

    friend bool operator==(const Patch& left, const Patch& right);
  };

  struct ScrollPosition {
    std::int64_t mid = 0;
    double scrollTop = 0;
    double scrollLeft = 0;
    std::optional<bool> page;  // set by the sender for the page's own scroll position

    friend bool operator==(const ScrollPosition&, const ScrollPosition&) = default;
  };

  // The reasons of detached events that receivers tell apart; any other counts as sessionGone.
  static constexpr std::string_view tabClosedReason = "tabClosed";
  static constexpr std::string_view navigatedReason = "navigated";
  static constexpr std::string_view extensionDisconnectedReason = "extensionDisconnected";
  static constexpr std::string_view sessionGoneReason = "sessionGone";

  Kind kind = Kind::snapshot;
  std::string mirrorID;
  std::int64_t seq = 0;
  std::optional<std::string> html;
  std::optional<std::vector<Patch>> patches;
  std::optional<std::vector<ScrollPosition>> scrolls;
  std::optional<std::string> baseURL;
  std::optional<double> sentAt;  // the sender's clock; nothing depends on it
  std::optional<std::string> reason;

  // What the application reports for a mirror when the extension cannot be reached.
  static WebMirrorEvent extensionDisconnected(std::string mirrorID);

  // Texts compare by canonical equivalence.
  friend bool operator==(const WebMirrorEvent& left, const WebMirrorEvent& right);
};

struct WebMirrorInput {
  enum class Kind { click, dblclick, scroll, input, change, key, hover, leave };

  Kind kind = Kind::click;
  std::optional<double> x;
  std::optional<double> y;
  std::optional<std::int64_t> button;
  std::optional<bool> altKey;
  std::optional<bool> ctrlKey;
  std::optional<bool> metaKey;
  std::optional<bool> shiftKey;
  std::optional<std::string> value;
  std::optional<std::vector<std::string>> selectedValues;
  std::optional<double> scrollTop;
  std::optional<double> scrollLeft;
  std::optional<bool> page;
  std::optional<std::string> key;
  std::optional<std::string> code;

  // Texts compare by canonical equivalence.
  friend bool operator==(const WebMirrorInput& left, const WebMirrorInput& right);
};

std::string_view rawValue(WebMirrorEvent::Kind kind);
std::optional<WebMirrorEvent::Kind> webMirrorEventKindFromRawValue(std::string_view raw);
std::string_view rawValue(WebMirrorInput::Kind kind);
std::optional<WebMirrorInput::Kind> webMirrorInputKindFromRawValue(std::string_view raw);

// A kind that is none of the raw texts (they are case-sensitive) fails as corrupted data; unknown
// keys are ignored.
void to_json(nlohmann::json& json, const WebMirrorEvent::Patch& patch);
WebMirrorEvent::Patch decodeValue(const coding::Reader& reader, std::type_identity<WebMirrorEvent::Patch>);
void to_json(nlohmann::json& json, const WebMirrorEvent::ScrollPosition& position);
WebMirrorEvent::ScrollPosition decodeValue(const coding::Reader& reader,
                                           std::type_identity<WebMirrorEvent::ScrollPosition>);
void to_json(nlohmann::json& json, const WebMirrorEvent& event);
WebMirrorEvent decodeValue(const coding::Reader& reader, std::type_identity<WebMirrorEvent>);
void to_json(nlohmann::json& json, const WebMirrorInput& input);
WebMirrorInput decodeValue(const coding::Reader& reader, std::type_identity<WebMirrorInput>);

}  // namespace zelvora
