// A declarative body of 500 rows: rendering and laying it out from nothing (a new host), against
// rendering it again after one row's value changed (the host keeps its measured texts and its
// per-identity state), next to a plain copy of the same tree. The re-render should cost well
// under the layout from nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/testing/FixedAdvanceMeasurer.hpp"

namespace {

using namespace zelvora;
using namespace zelvora::ui;

constexpr int kRows = 500;

ViewNode row(int index, const std::string& title, bool on) {
  return HStack({SymbolImage("pin"),
                 VStack({Text(title), Text("Window of Notes, live since 10:0" + std::to_string(index % 10)).withFont({10})}, 2)
                     .withAlignment(Alignment::leading()),
                 Spacer(), Toggle("", on, {})})
      .withPadding(8)
      .withId("row-" + std::to_string(index));
}

ViewNode body(const std::vector<std::string>& titles) {
  std::vector<ViewNode> rows;
  rows.reserve(titles.size());
  for (int index = 0; index < static_cast<int>(titles.size()); ++index) rows.push_back(row(index, titles[index], index % 2 == 0));
  auto scroller = ScrollView(std::move(rows));
  scroller.spacing = 0;
  return scroller;
}

std::vector<std::string> titles() {
  std::vector<std::string> made;
  for (int index = 0; index < kRows; ++index) made.push_back("Pin " + std::to_string(index));
  return made;
}

struct World {
  runtime::ProductionEnv env{1};
  MainQueue queue{env};
  ObservationCenter observation;
  testing::FixedAdvanceMeasurer measurer;
  Observed<std::vector<std::string>> titles{observation, ::titles()};

  std::unique_ptr<DeclarativeHost> host() {
    return std::make_unique<DeclarativeHost>(queue, observation, measurer,
                                             [this](const DeclarativeEnvironment&) { return body(titles.get()); },
                                             DeclarativeEnvironment{}, 400);
  }
};

void BM_LayOutFiveHundredRowsFromNothing(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    auto host = world.host();
    benchmark::DoNotOptimize(host->layout().frame);
  }
}
BENCHMARK(BM_LayOutFiveHundredRowsFromNothing)->Unit(benchmark::kMillisecond);

void BM_RenderFiveHundredRowsAgainAfterOneChange(benchmark::State& state) {
  World world;
  auto host = world.host();
  int change = 0;
  for (auto _ : state) {
    world.titles.modify([&](std::vector<std::string>& values) { values[250] = "Pin renamed " + std::to_string(++change % 7); });
    host->renderIfNeeded();
    benchmark::DoNotOptimize(host->layout().frame);
  }
}
BENCHMARK(BM_RenderFiveHundredRowsAgainAfterOneChange)->Unit(benchmark::kMillisecond);

void BM_CopyTheFiveHundredRowTree(benchmark::State& state) {
  const ViewNode tree = body(titles());
  for (auto _ : state) {
    ViewNode copy = tree;
    benchmark::DoNotOptimize(copy.children.data());
  }
}
BENCHMARK(BM_CopyTheFiveHundredRowTree)->Unit(benchmark::kMillisecond);

}  // namespace
