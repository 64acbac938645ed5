// Cuts a byte stream into bridge frames (a 4-byte native-order length, then the payload) and
// wraps payloads into frames. Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Platform/Base/Result.hpp"

namespace zelvora {

using Bytes = std::vector<std::uint8_t>;

// The declared payload length that exceeded the limit.
struct FramingError {
  std::uint32_t payloadTooLarge = 0;
  friend bool operator==(const FramingError&, const FramingError&) = default;
};

namespace NativeMessagingFraming {

inline constexpr std::size_t lengthBytes = 4;

// The frame of one payload, built with one allocation. The payload must be shorter than 2^32
// bytes; senders check their own, smaller limit first.
Bytes encode(std::span<const std::uint8_t> payload);

// Removes from the front of `buffer` exactly the complete frames it returns, in arrival order; an
// incomplete frame stays for later reads. Fails as soon as a length over `maxBytes` is readable,
// returning nothing and leaving the buffer as it was.
Result<std::vector<Bytes>, FramingError> decodeFrames(Bytes& buffer, std::size_t maxBytes);

}  // namespace NativeMessagingFraming
}  // namespace zelvora
