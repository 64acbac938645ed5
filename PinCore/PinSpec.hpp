// PinSpec: the stored description of one pin in its current (version 2) form: identity, creation
// time, title, window display, what it shows (a capture target or a web page element), its deck
// and, while frozen, the size and time of its still image. Plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "PinCore/CaptureSpec.hpp"
#include "PinCore/Coding/CodingFwd.hpp"
#include "PinCore/Date.hpp"
#include "PinCore/DisplaySpec.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinID.hpp"
#include "PinCore/WebPinSpec.hpp"

namespace zelvora {

// What a pin shows: a capture of part of a window, or an element of a web page.
class PinContent {
 public:
  explicit PinContent(CaptureSpec capture) : value_(std::move(capture)) {}
  explicit PinContent(WebPinSpec web) : value_(std::move(web)) {}

  const CaptureSpec* capture() const { return std::get_if<CaptureSpec>(&value_); }
  CaptureSpec* capture() { return std::get_if<CaptureSpec>(&value_); }
  const WebPinSpec* web() const { return std::get_if<WebPinSpec>(&value_); }
  WebPinSpec* web() { return std::get_if<WebPinSpec>(&value_); }

  friend bool operator==(const PinContent&, const PinContent&) = default;

 private:
  std::variant<CaptureSpec, WebPinSpec> value_;
};

// The size and time of a frozen pin's still image; the image itself is kept apart, under the pin's
// identifier.
struct FrozenSnapshot {
  Size contentSize;
  Date frozenAt;

  friend bool operator==(const FrozenSnapshot&, const FrozenSnapshot&) = default;
};

struct PinSpec {
  static constexpr std::int64_t currentVersion = 2;

  std::int64_t version = currentVersion;
  PinID id;
  Date createdAt;
  std::string title;
  DisplaySpec display;
  PinContent content;
  std::optional<PinDeckID> deckID;
  std::optional<FrozenSnapshot> frozen;

  // A new pin: current version, in no deck, not frozen.
  PinSpec(PinID id, Date createdAt, std::string title, DisplaySpec display, PinContent content);
  // A capture pin refreshed periodically, without alerts and not following its content.
  PinSpec(PinID id, Date createdAt, std::string title, SourceIdentity source, TargetSpec target, DisplaySpec display,
          bool autoHideSource);
  PinSpec(PinID id, Date createdAt, std::string title, DisplaySpec display, WebPinSpec webPin);

  bool isFrozen() const { return frozen.has_value(); }
  bool isWebInteractive() const { return content.web() != nullptr; }
  // Nothing for a web pin.
  const CaptureSpec* capture() const { return content.capture(); }
  // Nothing for a capture pin.
  const WebPinSpec* webPin() const { return content.web(); }

  // Runs edit on the capture description of a capture pin; a web pin is left alone and edit not run.
  template <class Edit>
  void updateCapture(Edit&& edit) {
    if (CaptureSpec* capture = content.capture()) std::forward<Edit>(edit)(*capture);
  }
  // Runs edit on the web description of a web pin; a capture pin is left alone and edit not run.
  template <class Edit>
  void updateWeb(Edit&& edit) {
    if (WebPinSpec* web = content.web()) std::forward<Edit>(edit)(*web);
  }

  friend bool operator==(const PinSpec& left, const PinSpec& right);
};

// Stored forms. The content is {"kind": "capture" | "web", and the one payload key it names};
// "deckID" and "frozen" are left out when empty.
void to_json(nlohmann::json& json, const PinContent& content);
PinContent decodeValue(const coding::Reader& reader, std::type_identity<PinContent>);
void to_json(nlohmann::json& json, const FrozenSnapshot& snapshot);
FrozenSnapshot decodeValue(const coding::Reader& reader, std::type_identity<FrozenSnapshot>);
void to_json(nlohmann::json& json, const PinSpec& pin);
PinSpec decodeValue(const coding::Reader& reader, std::type_identity<PinSpec>);

}  // namespace zelvora
