#include "PinBridge/fuzz/FuzzTargets.hpp"

#include "PinBridge/BridgeInboundMessage.hpp"
#include "PinBridge/BridgeOutboundMessage.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "Platform/Base/Check.hpp"

namespace zelvora::fuzz {

void frameDecoderOneInput(std::span<const std::uint8_t> input) {
  // A small limit so that inputs reach the limit check; the first byte sets it.
  const std::size_t limit = input.empty() ? 0 : std::size_t{input[0]} * 4;
  Bytes buffer;
  std::size_t delivered = 0;
  std::size_t position = input.empty() ? 0 : 1;
  while (position < input.size()) {
    const std::size_t piece = std::min<std::size_t>(input.size() - position, 1 + input[position] % 17);
    buffer.insert(buffer.end(), input.begin() + static_cast<std::ptrdiff_t>(position),
                  input.begin() + static_cast<std::ptrdiff_t>(position + piece));
    position += piece;
    const Bytes before = buffer;
    auto frames = NativeMessagingFraming::decodeFrames(buffer, limit);
    if (!frames) {
      ZELVORA_CHECK(buffer == before, "a failed decode must leave the buffer as it was");
      ZELVORA_CHECK(frames.error().payloadTooLarge > limit, "only an oversized length fails");
      return;
    }
    std::size_t consumed = 0;
    for (const auto& frame : *frames) {
      ZELVORA_CHECK(frame.size() <= limit, "a delivered frame is within the limit");
      consumed += frame.size() + NativeMessagingFraming::lengthBytes;
    }
    ZELVORA_CHECK(consumed + buffer.size() == before.size(), "frames and the rest add up to what arrived");
    delivered += consumed;
  }
  ZELVORA_CHECK(delivered <= input.size(), "nothing is delivered beyond what arrived");
}

void messageDecoderOneInput(std::span<const std::uint8_t> input) {
  if (auto inbound = BridgeInboundMessage::decode(input)) {
    auto again = inbound->encode();
    ZELVORA_CHECK(again.has_value(), "a decoded message can be written again");
    ZELVORA_CHECK(BridgeInboundMessage::decode(*again).has_value(), "what is written reads back");
  }
  if (auto outbound = BridgeOutboundMessage::decode(input)) {
    auto again = outbound->encode();
    ZELVORA_CHECK(again.has_value(), "a decoded message can be written again");
    ZELVORA_CHECK(BridgeOutboundMessage::decode(*again) == *outbound, "what is written reads back equal");
  }
}

}  // namespace zelvora::fuzz
