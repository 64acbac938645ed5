#include "PinBridge/NativeMessagingFraming.hpp"

#include <cstring>

#include "Platform/Base/Check.hpp"

namespace zelvora::NativeMessagingFraming {

Bytes encode(std::span<const std::uint8_t> payload) {
  ZELVORA_CHECK(payload.size() <= UINT32_MAX, "a frame's length must fit in 32 bits");
  const auto length = static_cast<std::uint32_t>(payload.size());
  Bytes frame(lengthBytes + payload.size());
  std::memcpy(frame.data(), &length, lengthBytes);
  if (!payload.empty()) std::memcpy(frame.data() + lengthBytes, payload.data(), payload.size());
  return frame;
}

Result<std::vector<Bytes>, FramingError> decodeFrames(Bytes& buffer, std::size_t maxBytes) {
  std::vector<Bytes> frames;
  const std::uint8_t* const begin = buffer.data();
  const std::size_t size = buffer.size();
  std::size_t position = 0;
  while (size - position >= lengthBytes) {
    std::uint32_t length = 0;
    std::memcpy(&length, begin + position, lengthBytes);  // unaligned-safe native-order read
    if (length > maxBytes) return make_unexpected(FramingError{length});
    if (size - position - lengthBytes < length) break;
    const std::uint8_t* payload = begin + position + lengthBytes;
    frames.emplace_back(payload, payload + length);
    position += lengthBytes + length;
  }
  if (position == size) {
    buffer.clear();
  } else if (position > 0) {
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(position));
  }
  return frames;
}

}  // namespace zelvora::NativeMessagingFraming
