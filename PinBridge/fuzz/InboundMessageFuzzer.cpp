// libFuzzer entry point for the message decoders (built by the "fuzz" preset, run by hand).
#include "PinBridge/fuzz/FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelvora::fuzz::messageDecoderOneInput({data, size});
  return 0;
}
