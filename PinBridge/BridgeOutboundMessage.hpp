// A message from the application to the browser extension, with its wire form: one compact JSON
// object, optional values left out. Immutable value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "PinBridge/BridgeCodingError.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "Platform/Base/Result.hpp"

namespace zelvora {

struct BridgeOutboundMessage {
  struct StartPick {
    friend bool operator==(const StartPick&, const StartPick&) = default;
  };
  struct CancelPick {
    friend bool operator==(const CancelPick&, const CancelPick&) = default;
  };
  struct DetachTab {
    std::int64_t tabID = 0;
    std::optional<std::string> requestID;
    std::optional<std::string> sourceDocumentID;
    std::optional<std::string> mirrorID;
    std::optional<std::string> selector;
    std::optional<std::string> sourcePageURL;
    friend bool operator==(const DetachTab&, const DetachTab&) = default;
  };
  struct ConfirmDetachSource {
    std::int64_t tabID = 0;
    std::string requestID;
    std::optional<std::string> sourceDocumentID;
    std::optional<std::string> mirrorID;
    std::optional<std::string> sourcePageURL;
    friend bool operator==(const ConfirmDetachSource&, const ConfirmDetachSource&) = default;
  };
  struct CollectSession {
    std::string requestID;
    std::string url;
    std::optional<std::int64_t> sourceTabID;
    friend bool operator==(const CollectSession&, const CollectSession&) = default;
  };
  struct MirrorResend {
    std::string mirrorID;
    friend bool operator==(const MirrorResend&, const MirrorResend&) = default;
  };
  struct MirrorStop {
    std::string mirrorID;
    friend bool operator==(const MirrorStop&, const MirrorStop&) = default;
  };
  struct MirrorInput {
    std::string mirrorID;
    std::int64_t mid = 0;
    WebMirrorInput input;
    friend bool operator==(const MirrorInput&, const MirrorInput&) = default;
  };
  struct Ping {
    friend bool operator==(const Ping&, const Ping&) = default;
  };

  using Value = std::variant<StartPick, CancelPick, DetachTab, ConfirmDetachSource, CollectSession, MirrorResend,
                             MirrorStop, MirrorInput, Ping>;
  Value value;

  friend bool operator==(const BridgeOutboundMessage&, const BridgeOutboundMessage&) = default;

  // The compact JSON payload; fails only for a value that JSON cannot hold.
  Result<Bytes, BridgeCodingError> encode() const;
  // The reverse direction, for the extension's side and for tests.
  static Result<BridgeOutboundMessage, BridgeCodingError> decode(std::span<const std::uint8_t> payload);
  std::string_view type() const;
};

}  // namespace zelvora
