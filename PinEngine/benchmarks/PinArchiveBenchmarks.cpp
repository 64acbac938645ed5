// Reading and writing a pin archive of 1,000 pins, beside the bare cost of the JSON library
// dumping the same document to a plain file and parsing it back, which is what the store adds to.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "PinEngine/PinStore.hpp"
#include "PinEngine/tests/PinStoreTestSupport.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kPins = 1000;

fs::path benchmarkFolder() {
  const fs::path folder = fs::temp_directory_path() / ("PinArchiveBenchmarks-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

WallClock fixedClock() {
  return [] { return runtime::WallTime(std::chrono::duration<double>(800000000)); };
}

void PinStoreSave(benchmark::State& state) {
  const std::vector<PinSpec> pins = testing::capturePins(kPins);
  const PinStore store(benchmarkFolder() / "save.json", fixedClock());
  for (auto _ : state) {
    if (!store.save(pins)) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * kPins);
  state.counters["bytes"] = static_cast<double>(fs::file_size(store.fileURL()));
}
BENCHMARK(PinStoreSave)->Unit(benchmark::kMillisecond);

void PinStoreRead(benchmark::State& state) {
  const PinStore store(benchmarkFolder() / "read.json", fixedClock());
  if (!store.save(testing::capturePins(kPins))) state.SkipWithError("setup failed");
  for (auto _ : state) {
    auto contents = store.read();
    if (!contents || contents->pins().size() != kPins) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(contents);
  }
  state.SetItemsProcessed(state.iterations() * kPins);
}
BENCHMARK(PinStoreRead)->Unit(benchmark::kMillisecond);

// The JSON library alone: dump the same document and write it without flushing to disk.
void BareDumpAndWrite(benchmark::State& state) {
  const nlohmann::json document = testing::capturePins(kPins);
  const fs::path file = benchmarkFolder() / "bare.json";
  for (auto _ : state) {
    const std::string text = document.dump(2);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  state.SetItemsProcessed(state.iterations() * kPins);
}
BENCHMARK(BareDumpAndWrite)->Unit(benchmark::kMillisecond);

// The JSON library alone: read the file and parse it, without decoding pins.
void BareReadAndParse(benchmark::State& state) {
  const fs::path file = benchmarkFolder() / "bare-read.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << nlohmann::json(testing::capturePins(kPins)).dump(2);
  }
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    benchmark::DoNotOptimize(nlohmann::json::parse(text.str()));
  }
  state.SetItemsProcessed(state.iterations() * kPins);
}
BENCHMARK(BareReadAndParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvora
