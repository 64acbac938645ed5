// Replays the saved fuzz corpus and a fixed number of seeded mutations of it through both decoders,
// so that every test build checks what the fuzzers check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "PinBridge/fuzz/FuzzTargets.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using Input = std::vector<std::uint8_t>;

std::vector<Input> corpus() {
  std::vector<Input> inputs;
  for (const auto& entry : fs::directory_iterator(ZELVORA_BRIDGE_CORPUS)) {
    std::ifstream stream(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
  return inputs;
}

// Byte flips, insertions of bytes that matter to JSON and to lengths, deletions and splices.
Input mutate(const Input& seed, const Input& other, std::mt19937& random) {
  static const std::uint8_t interesting[] = {'{', '}', '[', ']', '"', '\\', ':', ',', '0', '-', 'e', 0x00, 0xFF, 0x80, 0x01};
  Input input = seed;
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int edit = 0; edit < edits; ++edit) {
    const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 4) {
      case 0:
        if (at < input.size()) input[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
      case 1:
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), interesting[random() % std::size(interesting)]);
        break;
      case 2:
        if (at < input.size()) input.erase(input.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default:
        if (!other.empty()) {
          const std::size_t from = random() % other.size();
          input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        }
    }
  }
  return input;
}

TEST(BridgeDecoderReplay, CorpusAndSeededMutationsDecodeSafely) {
  const auto seeds = corpus();
  ASSERT_FALSE(seeds.empty());
  std::mt19937 random(20240611);
  for (const auto& seed : seeds) {
    fuzz::frameDecoderOneInput(seed);
    fuzz::messageDecoderOneInput(seed);
  }
  for (int round = 0; round < 4000; ++round) {
    const Input input = mutate(seeds[random() % seeds.size()], seeds[random() % seeds.size()], random);
    fuzz::frameDecoderOneInput(input);
    fuzz::messageDecoderOneInput(input);
  }
}

}  // namespace
}  // namespace zelvora
