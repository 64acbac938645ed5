// The bodies of the decoder fuzz targets, shared by the libFuzzer entry points and the replay test
// that runs in every test build. Each checks what must hold for any input: no crash, nothing
// delivered beyond what arrived, and a buffer left as it was on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvora::fuzz {

// Feeds the input to the frame decoder in pieces whose sizes come from the input itself.
void frameDecoderOneInput(std::span<const std::uint8_t> input);

// Decodes the input as one inbound and one outbound message and, when it decodes, encodes it again.
void messageDecoderOneInput(std::span<const std::uint8_t> input);

}  // namespace zelvora::fuzz
