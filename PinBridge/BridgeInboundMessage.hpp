// A message from the browser extension to the application, with its wire form: one flat JSON
// object whose "type" names the kind. Immutable value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>

#include "PinBridge/BridgeCapability.hpp"
#include "PinBridge/BridgeCodingError.hpp"
#include "PinBridge/BridgeRect.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/WebPickPayload.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "Platform/Base/Result.hpp"

namespace zelvora {

struct BridgeInboundMessage {
  struct Hello {
    std::string extensionVersion;
    std::optional<std::string> profileID;
    std::set<BridgeCapability> capabilities;
    friend bool operator==(const Hello&, const Hello&) = default;
  };
  struct PinWebTarget {
    WebPickPayload payload;
    friend bool operator==(const PinWebTarget&, const PinWebTarget&) = default;
  };
  struct PickCancelled {
    friend bool operator==(const PickCancelled&, const PickCancelled&) = default;
  };
  struct DetachResult {
    std::int64_t tabID = 0;
    bool ok = false;
    std::optional<std::string> requestID;
    std::optional<BridgeRect> windowFrame;
    std::optional<std::string> reason;
    std::optional<double> pageZoom;
    std::optional<BridgeRect> anchorViewportRect;
    friend bool operator==(const DetachResult&, const DetachResult&) = default;
  };
  struct DetachSourceResult {
    std::string requestID;
    bool ok = false;
    friend bool operator==(const DetachSourceResult&, const DetachSourceResult&) = default;
  };
  struct SessionSnapshot {
    std::string requestID;
    std::optional<WebSessionSnapshot> session;
    friend bool operator==(const SessionSnapshot&, const SessionSnapshot&) = default;
  };
  struct MirrorEvent {
    WebMirrorEvent event;
    friend bool operator==(const MirrorEvent&, const MirrorEvent&) = default;
  };
  struct Pong {
    friend bool operator==(const Pong&, const Pong&) = default;
  };

  using Value = std::variant<Hello, PinWebTarget, PickCancelled, DetachResult, DetachSourceResult, SessionSnapshot,
                             MirrorEvent, Pong>;
  Value value;

  friend bool operator==(const BridgeInboundMessage&, const BridgeInboundMessage&) = default;

  // Every present key of the record is checked, whatever the type uses; unknown keys are ignored.
  static Result<BridgeInboundMessage, BridgeCodingError> decode(std::span<const std::uint8_t> payload);
  // The reverse direction, for the extension's side and for tests.
  Result<Bytes, BridgeCodingError> encode() const;
  // The "type" string of this message.
  std::string_view type() const;
};

}  // namespace zelvora
