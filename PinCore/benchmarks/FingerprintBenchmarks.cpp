// Re-finding an element scores every element of a window against the remembered fingerprint;
// large pages offer thousands of candidates.
#include "PinCore/ElementFingerprint.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace zelvora {
namespace {

ElementFingerprint pageElement(int index) {
  ElementFingerprint fingerprint;
  fingerprint.role = index % 7 == 0 ? "AXLink" : "AXGroup";
  fingerprint.domIdentifier = index % 5 == 0 ? std::optional<std::string>("item-" + std::to_string(index)) : std::nullopt;
  fingerprint.domClasses = {"card", "css-" + std::to_string(index), index % 2 ? "card--wide" : "card--narrow",
                            "row-" + std::to_string(index % 12)};
  fingerprint.label = "Item " + std::to_string(index % 50);
  fingerprint.ancestorRoles = {"AXGroup", "AXList", index % 3 ? "AXGroup" : "AXScrollArea", "AXWebArea"};
  fingerprint.frameInWindow = Rect(10, 20.0 * index, 300 + index % 40, 48);
  return fingerprint;
}

void bestMatchOverCandidates(benchmark::State& state) {
  std::vector<ElementFingerprint> candidates;
  for (int index = 0; index < state.range(0); ++index) candidates.push_back(pageElement(index));
  ElementFingerprint remembered = pageElement(4242);
  remembered.domIdentifier.reset();
  for (auto _ : state) {
    benchmark::DoNotOptimize(remembered.bestMatch(candidates));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(bestMatchOverCandidates)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvora
