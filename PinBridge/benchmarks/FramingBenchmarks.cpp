// Frames per second through the frame decoder for small and large messages, beside a plain copy of
// the same bytes: the decoder should cost little more than copying each payload out once.
#include <benchmark/benchmark.h>

#include <cstring>

#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"

namespace zelvora {
namespace {

constexpr std::size_t framesPerBatch = 64;

Bytes batchOfFrames(std::size_t payloadSize, std::size_t count) {
  Bytes payload(payloadSize, 'x');
  Bytes frame = NativeMessagingFraming::encode(payload);
  Bytes batch;
  batch.reserve(frame.size() * count);
  for (std::size_t index = 0; index < count; ++index) batch.insert(batch.end(), frame.begin(), frame.end());
  return batch;
}

void decodeFrames(benchmark::State& state) {
  const auto payloadSize = static_cast<std::size_t>(state.range(0));
  const std::size_t count = payloadSize >= 1 << 20 ? 4 : framesPerBatch;
  const Bytes batch = batchOfFrames(payloadSize, count);
  Bytes buffer;
  for (auto _ : state) {
    buffer = batch;
    auto frames = NativeMessagingFraming::decodeFrames(buffer, BridgeConstants::maxInboundBytes);
    benchmark::DoNotOptimize(frames);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * batch.size()));
}

// The same bytes copied into the buffer and once more out of it, as the decoder's payloads are.
void memcpyFrames(benchmark::State& state) {
  const auto payloadSize = static_cast<std::size_t>(state.range(0));
  const std::size_t count = payloadSize >= 1 << 20 ? 4 : framesPerBatch;
  const Bytes batch = batchOfFrames(payloadSize, count);
  Bytes buffer;
  Bytes out(batch.size());
  for (auto _ : state) {
    buffer = batch;
    std::memcpy(out.data(), buffer.data(), buffer.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * batch.size()));
}

BENCHMARK(decodeFrames)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(memcpyFrames)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace
}  // namespace zelvora
