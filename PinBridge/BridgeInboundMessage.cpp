#include "PinBridge/BridgeInboundMessage.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "PinBridge/detail/BridgeJSON.hpp"

namespace zelvora {
namespace {

using nlohmann::json;
using Kind = BridgeCodingError::Kind;
using detail::codingError;

constexpr std::array<std::string_view, 8> inboundTypes{
    "hello", "pinWebTarget", "pickCancelled", "detachResult", "detachSourceResult", "sessionSnapshot", "mirrorEvent", "pong",
};

// Every key of the inbound record, read whether or not the message's type uses it.
struct InboundRecord {
  std::optional<std::string> extensionVersion;
  std::optional<std::string> profileID;
  std::optional<WebPickPayload> payload;
  std::optional<std::int64_t> tabID;
  std::optional<bool> ok;
  std::optional<std::string> requestID;
  std::optional<WebSessionSnapshot> session;
  std::optional<WebMirrorEvent> mirror;
  std::optional<std::set<BridgeCapability>> capabilities;
  std::optional<BridgeRect> window;
  std::optional<std::string> reason;
  std::optional<double> pageZoom;
  std::optional<BridgeRect> anchorViewportRect;
};

Result<std::optional<std::set<BridgeCapability>>, BridgeCodingError> readCapabilities(const detail::RecordReader& reader) {
  const json* found = reader.value("capabilities");
  if (!found) return std::optional<std::set<BridgeCapability>>();
  if (!found->is_array()) return make_unexpected(codingError(Kind::typeMismatch, "\"capabilities\" is not an array"));
  std::set<BridgeCapability> capabilities;
  for (const auto& item : *found) {
    if (!item.is_string()) {
      return make_unexpected(codingError(Kind::typeMismatch, "\"capabilities\" holds a value that is not a string"));
    }
    // Capabilities of newer extensions that this application does not know are dropped.
    if (auto capability = bridgeCapability(item.get_ref<const std::string&>())) capabilities.insert(*capability);
  }
  return std::optional<std::set<BridgeCapability>>(std::move(capabilities));
}

#define ZELVORA_READ(field, expression)                      \
  do {                                                       \
    auto read = (expression);                                \
    if (!read) return make_unexpected(std::move(read.error())); \
    record.field = std::move(*read);                         \
  } while (false)

Result<InboundRecord, BridgeCodingError> readRecord(const json& object) {
  detail::RecordReader reader(object);
  InboundRecord record;
  ZELVORA_READ(extensionVersion, reader.string("extensionVersion"));
  ZELVORA_READ(profileID, reader.string("profileID"));
  ZELVORA_READ(payload, reader.wireValue<WebPickPayload>("payload"));
  ZELVORA_READ(tabID, reader.integer("tabID"));
  ZELVORA_READ(ok, reader.boolean("ok"));
  ZELVORA_READ(requestID, reader.string("requestID"));
  ZELVORA_READ(session, reader.wireValue<WebSessionSnapshot>("session"));
  ZELVORA_READ(mirror, reader.wireValue<WebMirrorEvent>("mirror"));
  ZELVORA_READ(capabilities, readCapabilities(reader));
  ZELVORA_READ(window, reader.bounds("window"));
  ZELVORA_READ(reason, reader.string("reason"));
  ZELVORA_READ(pageZoom, reader.number("pageZoom"));
  ZELVORA_READ(anchorViewportRect, reader.bounds("anchorViewportRect"));
  return record;
}

#undef ZELVORA_READ

Result<BridgeInboundMessage, BridgeCodingError> missing(const char* text) {
  return make_unexpected(codingError(Kind::corruptedData, text));
}

Result<BridgeInboundMessage, BridgeCodingError> build(std::string_view type, InboundRecord record) {
  using M = BridgeInboundMessage;
  if (type == "hello") {
    return M{M::Hello{record.extensionVersion.value_or("0"), std::move(record.profileID),
                      record.capabilities.value_or(std::set<BridgeCapability>{})}};
  }
  if (type == "pinWebTarget") {
    if (!record.payload) return missing("missing pinWebTarget payload");
    return M{M::PinWebTarget{std::move(*record.payload)}};
  }
  if (type == "pickCancelled") return M{M::PickCancelled{}};
  if (type == "detachResult") {
    return M{M::DetachResult{record.tabID.value_or(0), record.ok.value_or(false), std::move(record.requestID),
                             record.window, std::move(record.reason), record.pageZoom, record.anchorViewportRect}};
  }
  if (type == "detachSourceResult") {
    if (!record.requestID) return missing("missing detachSourceResult requestID");
    return M{M::DetachSourceResult{std::move(*record.requestID), record.ok.value_or(false)}};
  }
  if (type == "sessionSnapshot") {
    if (!record.requestID) return missing("missing sessionSnapshot requestID");
    return M{M::SessionSnapshot{std::move(*record.requestID), std::move(record.session)}};
  }
  if (type == "mirrorEvent") {
    if (!record.mirror) return missing("missing mirrorEvent payload");
    return M{M::MirrorEvent{std::move(*record.mirror)}};
  }
  return M{M::Pong{}};
}

}  // namespace

Result<BridgeInboundMessage, BridgeCodingError> BridgeInboundMessage::decode(std::span<const std::uint8_t> payload) {
  return detail::decodeMessage(payload, inboundTypes, readRecord, build);
}

std::string_view BridgeInboundMessage::type() const { return inboundTypes[value.index()]; }

Result<Bytes, BridgeCodingError> BridgeInboundMessage::encode() const {
  json record = detail::typedRecord(type());
  std::visit(
      [&](const auto& message) {
        using T = std::decay_t<decltype(message)>;
        if constexpr (std::is_same_v<T, Hello>) {
          record["extensionVersion"] = message.extensionVersion;
          detail::setIfPresent(record, "profileID", message.profileID);
          if (!message.capabilities.empty()) {
            std::vector<std::string> raw;
            for (auto capability : message.capabilities) raw.emplace_back(rawValue(capability));
            std::sort(raw.begin(), raw.end());
            record["capabilities"] = raw;
          }
        } else if constexpr (std::is_same_v<T, PinWebTarget>) {
          record["payload"] = message.payload;
        } else if constexpr (std::is_same_v<T, DetachResult>) {
          record["tabID"] = message.tabID;
          record["ok"] = message.ok;
          detail::setIfPresent(record, "requestID", message.requestID);
          if (message.windowFrame) record["window"] = detail::boundsJSON(*message.windowFrame);
          detail::setIfPresent(record, "reason", message.reason);
          detail::setIfPresent(record, "pageZoom", message.pageZoom);
          if (message.anchorViewportRect) record["anchorViewportRect"] = detail::boundsJSON(*message.anchorViewportRect);
        } else if constexpr (std::is_same_v<T, DetachSourceResult>) {
          record["requestID"] = message.requestID;
          record["ok"] = message.ok;
        } else if constexpr (std::is_same_v<T, SessionSnapshot>) {
          record["requestID"] = message.requestID;
          detail::setIfPresent(record, "session", message.session);
        } else if constexpr (std::is_same_v<T, MirrorEvent>) {
          record["mirror"] = message.event;
        }
      },
      value);
  return detail::writeChecked(record);
}

}  // namespace zelvora
