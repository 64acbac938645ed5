// libFuzzer entry point for the frame decoder (built by the "fuzz" preset, run by hand).
#include "PinBridge/fuzz/FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelvora::fuzz::frameDecoderOneInput({data, size});
  return 0;
}
