#include "PinBridge/BridgeOutboundMessage.hpp"

#include <algorithm>
#include <array>

#include "PinBridge/detail/BridgeJSON.hpp"

namespace zelvora {
namespace {

using nlohmann::json;
using Kind = BridgeCodingError::Kind;
using detail::codingError;

constexpr std::array<std::string_view, 9> outboundTypes{
    "startPick", "cancelPick", "detachTab", "confirmDetachSource", "collectSession",
    "mirrorResend", "mirrorStop", "mirrorInput", "ping",
};

struct OutboundRecord {
  std::optional<std::int64_t> tabID;
  std::optional<std::string> requestID;
  std::optional<std::string> url;
  std::optional<std::string> mirrorID;
  std::optional<std::int64_t> mid;
  std::optional<WebMirrorInput> input;
  std::optional<std::int64_t> sourceTabID;
  std::optional<std::string> sourceDocumentID;
  std::optional<std::string> selector;
  std::optional<std::string> sourcePageURL;
};

#define ZELVORA_READ(field, expression)                         \
  do {                                                          \
    auto read = (expression);                                   \
    if (!read) return make_unexpected(std::move(read.error())); \
    record.field = std::move(*read);                            \
  } while (false)

Result<OutboundRecord, BridgeCodingError> readRecord(const json& object) {
  detail::RecordReader reader(object);
  OutboundRecord record;
  ZELVORA_READ(tabID, reader.integer("tabID"));
  ZELVORA_READ(requestID, reader.string("requestID"));
  ZELVORA_READ(url, reader.string("url"));
  ZELVORA_READ(mirrorID, reader.string("mirrorID"));
  ZELVORA_READ(mid, reader.integer("mid"));
  ZELVORA_READ(input, reader.wireValue<WebMirrorInput>("input"));
  ZELVORA_READ(sourceTabID, reader.integer("sourceTabID"));
  ZELVORA_READ(sourceDocumentID, reader.string("sourceDocumentID"));
  ZELVORA_READ(selector, reader.string("selector"));
  ZELVORA_READ(sourcePageURL, reader.string("sourcePageURL"));
  return record;
}

#undef ZELVORA_READ

Result<BridgeOutboundMessage, BridgeCodingError> build(std::string_view type, OutboundRecord record) {
  using M = BridgeOutboundMessage;
  if (type == "startPick") return M{M::StartPick{}};
  if (type == "cancelPick") return M{M::CancelPick{}};
  if (type == "detachTab") {
    return M{M::DetachTab{record.tabID.value_or(0), std::move(record.requestID), std::move(record.sourceDocumentID),
                          std::move(record.mirrorID), std::move(record.selector), std::move(record.sourcePageURL)}};
  }
  if (type == "confirmDetachSource") {
    if (!record.tabID || !record.requestID) {
      return make_unexpected(codingError(Kind::corruptedData, "missing confirmDetachSource identity"));
    }
    return M{M::ConfirmDetachSource{*record.tabID, std::move(*record.requestID), std::move(record.sourceDocumentID),
                                    std::move(record.mirrorID), std::move(record.sourcePageURL)}};
  }
  if (type == "collectSession") {
    return M{M::CollectSession{record.requestID.value_or(""), record.url.value_or(""), record.sourceTabID}};
  }
  if (type == "mirrorResend") return M{M::MirrorResend{record.mirrorID.value_or("")}};
  if (type == "mirrorStop") return M{M::MirrorStop{record.mirrorID.value_or("")}};
  if (type == "mirrorInput") {
    if (!record.input) return make_unexpected(codingError(Kind::corruptedData, "missing mirrorInput payload"));
    return M{M::MirrorInput{record.mirrorID.value_or(""), record.mid.value_or(0), std::move(*record.input)}};
  }
  return M{M::Ping{}};
}

}  // namespace

std::string_view BridgeOutboundMessage::type() const { return outboundTypes[value.index()]; }

Result<Bytes, BridgeCodingError> BridgeOutboundMessage::encode() const {
  json record = detail::typedRecord(type());
  std::visit(
      [&](const auto& message) {
        using T = std::decay_t<decltype(message)>;
        if constexpr (std::is_same_v<T, DetachTab>) {
          record["tabID"] = message.tabID;
          detail::setIfPresent(record, "requestID", message.requestID);
          detail::setIfPresent(record, "sourceDocumentID", message.sourceDocumentID);
          detail::setIfPresent(record, "mirrorID", message.mirrorID);
          detail::setIfPresent(record, "selector", message.selector);
          detail::setIfPresent(record, "sourcePageURL", message.sourcePageURL);
        } else if constexpr (std::is_same_v<T, ConfirmDetachSource>) {
          record["tabID"] = message.tabID;
          record["requestID"] = message.requestID;
          detail::setIfPresent(record, "sourceDocumentID", message.sourceDocumentID);
          detail::setIfPresent(record, "mirrorID", message.mirrorID);
          detail::setIfPresent(record, "sourcePageURL", message.sourcePageURL);
        } else if constexpr (std::is_same_v<T, CollectSession>) {
          record["requestID"] = message.requestID;
          record["url"] = message.url;
          detail::setIfPresent(record, "sourceTabID", message.sourceTabID);
        } else if constexpr (std::is_same_v<T, MirrorResend> || std::is_same_v<T, MirrorStop>) {
          record["mirrorID"] = message.mirrorID;
        } else if constexpr (std::is_same_v<T, MirrorInput>) {
          record["mirrorID"] = message.mirrorID;
          record["mid"] = message.mid;
          record["input"] = message.input;
        }
      },
      value);
  return detail::writeChecked(record);
}

Result<BridgeOutboundMessage, BridgeCodingError> BridgeOutboundMessage::decode(std::span<const std::uint8_t> payload) {
  return detail::decodeMessage(payload, outboundTypes, readRecord, build);
}

}  // namespace zelvora
