#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/PinColors.hpp"
#include "PinUI/PinStatusDotLayer.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using namespace std::chrono_literals;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

// A dot hosted in a shown window, so that its layers have presentations.
struct DotFixture {
  explicit DotFixture(double size = 7, bool ring = false) {
    window = test.showWindow({100, 100, 200, 100});
    host = std::make_shared<View>(Rect{0, 0, 200, 100});
    host->setLayer(Layer::make(test.ui().compositor()));
    window->setContentView(host);
    dot = PinStatusDotLayer::make(test.ui(), size, ring);
    host->layer()->addSublayer(dot);
  }
  Color color(const UiColor& token) { return token.resolved(test.ui().colorContext()); }
  LayerState halo() { return dot->haloLayer()->presentation(test.env().now()).value_or(LayerState{}); }
  bool pulses() const { return dot->haloLayer()->animation(PinStatusDotLayer::livePulseKey) != nullptr; }

  UiTestEnvironment test;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> host;
  std::shared_ptr<PinStatusDotLayer> dot;
};

}  // namespace

TEST(PinStatusDotLayer, LaysHaloUnderTheCoreAtTheOriginDotSizedWhateverItsFrame) {
  struct Case {
    double size;
    bool ring;
  };
  for (const Case c : {Case{7, false}, Case{10, true}}) {
    SCOPED_TRACE(c.size);
    DotFixture f(c.size, c.ring);
    f.dot->setFrame({3, 4, 40, 40});
    ASSERT_EQ(f.dot->sublayers().size(), 2u);
    EXPECT_EQ(f.dot->sublayers()[0], f.dot->haloLayer());
    EXPECT_EQ(f.dot->sublayers()[1], f.dot->coreLayer());
    for (const auto& layer : f.dot->sublayers()) {
      EXPECT_EQ(layer->model().frame(), Rect(0, 0, c.size, c.size));
      EXPECT_EQ(layer->model().cornerRadius, c.size / 2);
    }
    EXPECT_EQ(f.dot->haloLayer()->model().opacity, 0) << "the halo is hidden until it pulses";
    const auto& core = f.dot->coreLayer()->model();
    EXPECT_EQ(core.borderWidth, c.ring ? 2 : 0);
    EXPECT_EQ(core.borderColor, c.ring ? std::optional(f.color(PinNSColor::pinDotRing())) : std::nullopt);
  }
}

TEST(PinStatusDotLayer, ColoursTheCoreByIndicatorOverTheSoftLiveHalo) {
  struct Case {
    StatusIndicator indicator;
    UiColor color;
  };
  DotFixture f;
  for (const auto& c : {Case{StatusIndicator::live, PinNSColor::live()}, Case{StatusIndicator::neutral, PinNSColor::neutral()},
                        Case{StatusIndicator::stale, PinNSColor::stale()}, Case{StatusIndicator::lost, PinNSColor::lost()}}) {
    f.dot->update(c.indicator, true);
    EXPECT_EQ(f.dot->coreLayer()->model().backgroundColor, f.color(c.color));
    EXPECT_EQ(f.dot->haloLayer()->model().backgroundColor, f.color(PinNSColor::liveSoft()));
  }
}

TEST(PinStatusDotLayer, TheLivePulseEasesOutFromTheDotAndIsNotRestartedByAnotherLiveUpdate) {
  DotFixture f;
  f.dot->update(StatusIndicator::live, true);
  f.test.advance(500ms);
  f.dot->update(StatusIndicator::live, true);
  EXPECT_EQ(f.dot->haloLayer()->animationKeys(), std::vector<std::string>{PinStatusDotLayer::livePulseKey});
  f.test.advance(300ms);

  // 0.8 s after the first update: half a beat, eased out.
  const double share = CubicBezier::easeOut().value(0.5);
  const LayerState halo = f.halo();
  const double scale = halo.transform.m[0][0];
  EXPECT_NEAR(scale, 1 + 0.85 * share, 1e-9) << "a restarted pulse would be 0.3 s into its beat";
  EXPECT_GT(scale, (1 + 1.85) / 2) << "past the linear midpoint";
  EXPECT_LT(scale, 1.85);
  EXPECT_NEAR(halo.opacity, 0.85 * (1 - share), 1e-9);
  EXPECT_EQ(halo.transform.m[1][1], scale) << "grows evenly about its centre";

  f.test.advance(1600ms);
  EXPECT_NEAR(f.halo().transform.m[0][0], scale, 1e-9) << "beats on, once every 1.6 s";
}

TEST(PinStatusDotLayer, AnUpdateThatMayNotPulseStopsThePulseAndHidesTheHalo) {
  struct Case {
    StatusIndicator indicator;
    bool pulsing;
  };
  for (const Case c : {Case{StatusIndicator::live, false}, Case{StatusIndicator::neutral, true},
                       Case{StatusIndicator::stale, true}, Case{StatusIndicator::lost, true}}) {
    SCOPED_TRACE(static_cast<int>(c.indicator));
    DotFixture f;
    f.dot->update(StatusIndicator::live, true);
    f.test.advance(400ms);
    ASSERT_GT(f.halo().opacity, 0);
    f.dot->update(c.indicator, c.pulsing);
    EXPECT_FALSE(f.pulses());
    EXPECT_EQ(f.dot->haloLayer()->model().opacity, 0);
    EXPECT_EQ(f.halo().opacity, 0);
  }
}

TEST(PinStatusDotLayer, ReduceMotionNeverPulsesAndStopsAPulseAlreadyRunning) {
  DotFixture f;
  f.test.appearance().setReduceMotion(true);
  f.dot->update(StatusIndicator::live, true);
  EXPECT_FALSE(f.pulses());
  f.test.advance(800ms);
  EXPECT_EQ(f.halo().opacity, 0);

  f.test.appearance().setReduceMotion(false);
  f.dot->update(StatusIndicator::live, true);
  EXPECT_TRUE(f.pulses());
  f.test.appearance().setReduceMotion(true);
  f.dot->update(StatusIndicator::live, true);
  EXPECT_FALSE(f.pulses());
  EXPECT_EQ(f.halo().opacity, 0);
}
