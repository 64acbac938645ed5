// Reading the extension's first frame, the only one the host looks into. Called only from the
// host's single thread.
#pragma once

#include "Platform/Base/Result.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace zelvora {

// Largest first payload the host accepts; the application's server refuses anything longer.
inline constexpr std::uint32_t maxFirstPayloadBytes = 16 * 1024 * 1024;

struct FirstFrame {
  std::vector<std::uint8_t> bytes;  // the 4 length bytes, then the payload, as received
  bool launchApp = false;
};

enum class FirstFrameError {
  inputEnded,        // the input ended or failed before the 4 length bytes
  payloadTooLarge,   // the length field exceeds maxFirstPayloadBytes
  payloadTruncated,  // the input ended or failed inside the payload
};

Result<FirstFrame, FirstFrameError> readFirstFrame(int fd);

// True only when the payload is a JSON object whose top-level "launchApp" is the Boolean true.
// Anything else (not JSON, not an object, absent, a string or a number) counts as false.
bool asksToLaunchApp(std::span<const std::uint8_t> payload);

}  // namespace zelvora
