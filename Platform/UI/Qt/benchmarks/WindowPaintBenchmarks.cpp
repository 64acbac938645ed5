// The frame time of one 400 x 600 window of ours, painted whole (a rounded panel with a border,
// thirty rounded rows with borders, a gradient header and a subview tree whose backing layers
// fade and clip), and of a 400 x 600 window showing a declarative body (a form with a text field,
// a picker, a toggle, key caps and a banner over a list of twenty rows, with its native widgets),
// next to QWidget::grab of an empty widget of the same size, the cost of a frame Qt paints with
// nothing in it. Offscreen, no X server; the ratios to the empty grab are the figures to watch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Qt/QtApplication.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"
#include "Platform/UI/Qt/benchmarks/OffscreenBenchmarkUi.hpp"

namespace {

using namespace zelvora;
using namespace zelvora::ui;

constexpr double kWidth = 400;
constexpr double kHeight = 600;
constexpr int kRows = 30;

std::shared_ptr<Layer> roundedLayer(UiContext& ui, const Rect& frame, Color fill, double radius) {
  auto layer = Layer::make(ui.compositor());
  layer->setFrame(frame);
  layer->update([&](LayerState& s) {
    s.backgroundColor = fill;
    s.cornerRadius = radius;
    s.masksToBounds = true;
    s.borderWidth = 1;
    s.borderColor = Color::gray(0, 0.2);
  });
  return layer;
}

std::shared_ptr<View> panelContent(UiContext& ui) {
  auto content = std::make_shared<View>(Rect{0, 0, kWidth, kHeight});
  content->setLayer(roundedLayer(ui, {0, 0, kWidth, kHeight}, Color::gray(0.95), 12));
  auto header = GradientLayer::make(ui.compositor());
  header->setFrame({0, kHeight - 60, kWidth, 60});
  header->stops = {{Color{0.2, 0.4, 0.9, 1}, 0}, {Color{0.4, 0.6, 1, 1}, 1}};
  content->layer()->addSublayer(header);
  auto list = std::make_shared<View>(Rect{10, 10, kWidth - 20, kHeight - 80});
  list->setLayer(roundedLayer(ui, {0, 0, kWidth - 20, kHeight - 80}, Color::white(), 8));
  const double rowHeight = (kHeight - 80) / kRows;
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_shared<View>(Rect{4, i * rowHeight, kWidth - 28, rowHeight - 2});
    auto layer = roundedLayer(ui, {0, 0, kWidth - 28, rowHeight - 2}, Color{0.9, 0.92, 1, 1}, 4);
    layer->setOpacity(i % 2 == 0 ? 1.0 : 0.8);
    row->setLayer(layer);
    list->addSubview(row);
  }
  content->addSubview(list);
  return content;
}

// Shows what `fill` puts in a 400 x 600 window of ours and times Qt's grab of it: a whole frame
// painted. `fill` answers what must stay alive while the window shows.
void timeWindowFrames(benchmark::State& state,
                      const std::function<std::shared_ptr<void>(UiContext&, qt::QtBackend&, Window&)>& fill) {
  qt::benchmarks::OffscreenBenchmarkUi offscreen;
  auto& application = offscreen.application;
  UiContext& ui = offscreen.ui;
  auto window = ui.windows().makeWindow({100, 100, kWidth, kHeight}, WindowStyle{.nonActivating = true});
  const auto shown = fill(ui, application.backend(), *window);
  window->orderFrontRegardless();
  QCoreApplication::processEvents();
  qt::QtWindowHost* host = application.backend().host(window->windowNumber());
  if (!host) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    QPixmap frame = host->grab();
    benchmark::DoNotOptimize(frame.cacheKey());
  }
  window->close();
}

void BM_PaintWindowOfLayers(benchmark::State& state) {
  timeWindowFrames(state, [](UiContext& ui, qt::QtBackend&, Window& window) {
    window.setOpaque(false);
    window.setBackgroundColor(Color::clear());
    window.setContentView(panelContent(ui));
    return std::shared_ptr<void>();
  });
}
BENCHMARK(BM_PaintWindowOfLayers)->Unit(benchmark::kMicrosecond);

ViewNode declarativeBody() {
  std::vector<ViewNode> rows;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "Pin " + std::to_string(i + 1);
    rows.push_back(HStack({Circle().withFill(UiColor::system(SystemColor::systemGreen)).withFrame(Size{8, 8}),
                           Text(name), Spacer(), Text("Window").withForeground(UiColor::system(SystemColor::secondaryLabel))})
                       .withId(name));
  }
  return VStack({Text("Pin settings").withFont({17, FontWeight::semibold}),
                 TextField("Name", "Desk", {}),
                 HStack({Text("Refresh"), Spacer(), Picker("Refresh", {"1 s", "5 s", "30 s"}, "5 s", {})}),
                 Toggle("Keep on top", true, {}),
                 KeyCaps({"Ctrl", "Alt", "P"}, "+"),
                 Banner(BannerStyle{}, "Source lost", "The window was closed."),
                 List({Section("Pins", std::move(rows))}, "Pin 3", [](const std::string&) {}),
                 HStack({Spacer(), Button("Cancel", [] {}, ButtonStyle::bordered),
                         Button("Save", [] {}, ButtonStyle::borderedProminent)})},
                10)
      .withAlignment(Alignment::leading())
      .withPadding(16)
      .withBackground(UiColor::system(SystemColor::windowBackground));
}

void BM_PaintDeclarativeWindow(benchmark::State& state) {
  timeWindowFrames(state, [](UiContext& ui, qt::QtBackend& backend, Window& window) {
    auto content = std::make_shared<View>(Rect{0, 0, kWidth, kHeight});
    window.setContentView(content);
    std::shared_ptr<DeclarativeHost> body =
        ui.makeDeclarativeHost([](const DeclarativeEnvironment&) { return declarativeBody(); }, kWidth);
    (void)qt::showDeclarativeBody(backend, window, content, *body);
    return std::shared_ptr<void>(body);
  });
}
BENCHMARK(BM_PaintDeclarativeWindow)->Unit(benchmark::kMicrosecond);

void BM_GrabEmptyWindow(benchmark::State& state) {
  qt::benchmarks::BenchmarkArguments arguments;
  QApplication application(arguments.argc, arguments.argv);
  QWidget empty;
  empty.resize(static_cast<int>(kWidth), static_cast<int>(kHeight));
  empty.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QPixmap frame = empty.grab();
    benchmark::DoNotOptimize(frame.cacheKey());
  }
}
BENCHMARK(BM_GrabEmptyWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
