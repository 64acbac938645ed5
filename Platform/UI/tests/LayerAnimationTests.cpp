#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

// A layer hosted by a view of a shown window, so that it has a presentation.
struct ShownLayer {
  std::shared_ptr<Window> window;
  std::shared_ptr<View> view;
  std::shared_ptr<Layer> layer;
};

ShownLayer showLayer(UiTestEnvironment& test) {
  ShownLayer shown;
  shown.window = test.showWindow({0, 0, 100, 100});
  shown.view = std::make_shared<View>();
  shown.window->setContentView(shown.view);
  shown.layer = Layer::make(test.ui().compositor());
  shown.layer->setFrame({0, 0, 100, 100});
  shown.view->setLayer(shown.layer);
  return shown;
}

double opacityAt(UiTestEnvironment& test, const Layer& layer) { return layer.presentation(test.env().now())->opacity; }

}  // namespace

TEST(LayerAnimation, KeyPathsParseFromTheirNames) {
  EXPECT_EQ(parseKeyPath("opacity"), KeyPath::opacity);
  EXPECT_EQ(parseKeyPath("transform.scale.x"), KeyPath::transformScaleX);
  EXPECT_EQ(parseKeyPath("transform.scale"), KeyPath::transformScale);
  EXPECT_EQ(parseKeyPath("transform.rotation"), std::nullopt);
  EXPECT_EQ(parseKeyPath(""), std::nullopt);
}

TEST(LayerAnimation, NoPresentationUntilTheLayerHasBeenInAVisibleWindow) {
  UiTestEnvironment test;
  auto window = test.ui().windows().makeWindow({0, 0, 10, 10}, UiTestEnvironment::panelStyle());
  auto view = std::make_shared<View>();
  window->setContentView(view);
  auto root = Layer::make(test.ui().compositor());
  auto child = Layer::make(test.ui().compositor());
  root->addSublayer(child);
  view->setLayer(root);
  EXPECT_EQ(child->presentation(), std::nullopt);
  window->orderFront();
  EXPECT_TRUE(child->presentation());
  window->orderOut();
  EXPECT_TRUE(child->presentation()) << "once shown, it keeps its presentation";
}

TEST(LayerAnimation, AKeyframeFlashFollowsItsValuesAndEndsOnTheModelValue) {
  UiTestEnvironment test;
  auto shown = showLayer(test);
  shown.layer->setOpacity(1);
  shown.layer->add(Animation::keyframes(KeyPath::opacity, {0.0, 1.0, 0.2, 1.0, 0.2, 1.0, 0.0}, 2.4), "flash");
  struct Case {
    runtime::Duration at;  // since the start
    double opacity;
  };
  runtime::Duration elapsed{};
  for (const auto& [at, opacity] : {Case{0ms, 0.0}, Case{200ms, 0.5}, Case{400ms, 1.0}, Case{600ms, 0.6},
                                    Case{800ms, 0.2}, Case{2200ms, 0.5}, Case{2399ms, 0.0025}}) {
    test.advance(at - elapsed);
    elapsed = at;
    EXPECT_NEAR(opacityAt(test, *shown.layer), opacity, 1e-6) << std::chrono::duration<double>(at).count();
  }
  test.advance(2400ms - elapsed);
  EXPECT_EQ(shown.layer->animation("flash"), nullptr);
  EXPECT_DOUBLE_EQ(opacityAt(test, *shown.layer), 1) << "removed on completion, the model value shows";
}

TEST(LayerAnimation, AnEndlessPulseGroupRepeatsAndSnapsToTheModelWhenRemoved) {
  UiTestEnvironment test;
  auto shown = showLayer(test);
  auto pulse = Animation::group({Animation::basic(KeyPath::transformScale, 1.0, 1.85, 1.6),
                                 Animation::basic(KeyPath::opacity, 0.85, 0.0, 1.6)},
                                1.6);
  pulse.timing.repeatCount = AnimationTiming::forever;
  shown.layer->add(pulse, "pulse");
  struct Case {
    runtime::Duration at;
    double scale;
    double opacity;
  };
  runtime::Duration elapsed{};
  for (const auto& [at, scale, opacity] :
       {Case{0ms, 1.0, 0.85}, Case{800ms, 1.425, 0.425}, Case{1200ms, 1.6375, 0.2125}, Case{2400ms, 1.425, 0.425},
        Case{160800ms, 1.425, 0.425}}) {
    test.advance(at - elapsed);
    elapsed = at;
    const auto state = shown.layer->presentation(test.env().now());
    EXPECT_NEAR(state->transform.m[0][0], scale, 1e-9);
    EXPECT_NEAR(state->transform.m[1][1], scale, 1e-9);
    EXPECT_NEAR(state->opacity, opacity, 1e-9);
  }
  ASSERT_NE(shown.layer->animation("pulse"), nullptr);
  EXPECT_EQ(shown.layer->animationKeys(), std::vector<std::string>{"pulse"});
  shown.layer->removeAnimation("pulse");
  const auto state = shown.layer->presentation(test.env().now());
  EXPECT_TRUE(state->transform.isIdentity());
  EXPECT_DOUBLE_EQ(state->opacity, 1);
}

TEST(LayerAnimation, ASpringSettlesAtIdentityInFiniteTimeTheSameOnEveryRun) {
  const Spring spring{1, 420, 26, 0};
  const double settling = spring.settlingDuration();
  EXPECT_GT(settling, 0.2);
  EXPECT_LT(settling, 1.0);
  EXPECT_EQ(Spring(spring).settlingDuration(), settling);
  for (double t = settling; t < settling + 2; t += 0.01) {
    EXPECT_LT(std::abs(spring.progress(t) - 1), 1e-3);
    EXPECT_LT(std::abs(spring.velocity(t)), 1e-3);
  }
  EXPECT_DOUBLE_EQ(spring.progress(0), 0);
  EXPECT_GT(spring.progress(0.15), 1) << "this spring overshoots before it settles";

  UiTestEnvironment test;
  auto shown = showLayer(test);
  const auto collapsed = Transform3D::identity().translated(0, -6).scaled(0.9, 0.9);
  bool stopped = false;
  auto pop = Animation::spring(KeyPath::transform, collapsed, Transform3D::identity(), spring);
  pop.onStop = [&](bool finished) { stopped = finished; };
  EXPECT_DOUBLE_EQ(pop.timing.duration, settling);
  shown.layer->add(pop, "popIn");
  EXPECT_EQ(shown.layer->presentation(test.env().now())->transform, collapsed);
  test.advance(std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(settling)));
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(shown.layer->presentation(test.env().now())->transform.isIdentity());
}

TEST(LayerAnimation, SettlingIsTheLastUnsettledMomentOnTheMillisecondGridForEveryKindOfDamping) {
  // The reference scans the whole minute without stopping early.
  const auto reference = [](const Spring& spring) {
    double last = -1e-3;
    for (int step = 0; step <= 60000; ++step) {
      const double t = step * 1e-3;
      const double x = spring.progress(t) - 1;
      const double v = (spring.progress(t + 1e-6) - spring.progress(t)) / 1e-6;
      if (std::abs(x) >= 1e-3 || std::abs(v) >= 1e-3) last = t;
    }
    return last + 1e-3;
  };
  for (const auto& spring : {Spring{1, 420, 26, 0}, Spring{1, 100, 10, 0}, Spring{1, 100, 20, 0}, Spring{1, 100, 40, 0},
                             Spring{2, 300, 5, 0}, Spring{1, 420, 26, 5}}) {
    EXPECT_NEAR(spring.settlingDuration(), reference(spring), 1e-9)
        << spring.mass << " " << spring.stiffness << " " << spring.damping << " " << spring.initialVelocity;
  }
}

TEST(LayerAnimation, AddingUnderAUsedKeyReplacesAndStopsTheOldAnimation) {
  UiTestEnvironment test;
  auto shown = showLayer(test);
  std::vector<std::string> stops;
  auto first = Animation::basic(KeyPath::opacity, 0.0, 1.0, 1);
  first.onStop = [&](bool finished) { stops.push_back(finished ? "first finished" : "first removed"); };
  auto second = Animation::basic(KeyPath::opacity, 1.0, 0.0, 1);
  second.onStop = [&](bool finished) { stops.push_back(finished ? "second finished" : "second removed"); };
  shown.layer->add(first, "fade");
  test.advance(500ms);
  shown.layer->add(second, "fade");
  EXPECT_DOUBLE_EQ(opacityAt(test, *shown.layer), 1);
  test.advance(2s);
  EXPECT_EQ(stops, (std::vector<std::string>{"first removed", "second finished"}));
}

TEST(LayerAnimation, AFillForwardsAnimationHoldsItsLastValueUntilRemoved) {
  UiTestEnvironment test;
  auto shown = showLayer(test);
  auto shrink = Animation::basic(KeyPath::transformScale, 1.0, 0.96, 0.12);
  shrink.timing.fillMode = FillMode::forwards;
  shrink.timing.isRemovedOnCompletion = false;
  shown.layer->add(shrink, "shrink");
  test.advance(1s);
  EXPECT_DOUBLE_EQ(shown.layer->presentation(test.env().now())->transform.m[0][0], 0.96);
  shown.layer->removeAllAnimations();
  EXPECT_DOUBLE_EQ(shown.layer->presentation(test.env().now())->transform.m[0][0], 1);
}

TEST(Transactions, TheCompletionFiresOnceAfterTheLongestOfItsAnimations) {
  UiTestEnvironment test;
  auto shown = showLayer(test);
  auto other = Layer::make(test.ui().compositor());
  shown.layer->addSublayer(other);
  int completions = 0;
  {
    Transaction transaction(test.ui().compositor());
    transaction.setCompletion([&] { ++completions; });
    shown.layer->add(Animation::basic(KeyPath::opacity, 0.0, 1.0, 0.2), "short");
    other->add(Animation::basic(KeyPath::opacity, 0.0, 1.0, 0.5), "long");
  }
  test.advance(300ms);
  EXPECT_EQ(completions, 0);
  test.advance(200ms);
  EXPECT_EQ(completions, 1);
  test.advance(1s);
  EXPECT_EQ(completions, 1);
}

TEST(Transactions, RemovedAnimationsCountAsEndedAndAnEmptyTransactionCompletesOnTheNextTurn) {
  UiTestEnvironment test;
  auto shown = showLayer(test);
  int completions = 0;
  {
    Transaction transaction(test.ui().compositor());
    transaction.setCompletion([&] { ++completions; });
    shown.layer->add(Animation::basic(KeyPath::opacity, 0.0, 1.0, 10), "slow");
  }
  shown.layer->removeAnimation("slow");
  EXPECT_EQ(completions, 0) << "never inside the call";
  test.runUntilIdle();
  EXPECT_EQ(completions, 1);

  {
    Transaction transaction(test.ui().compositor());
    transaction.setDisableActions(true);
    transaction.setCompletion([&] { ++completions; });
    shown.layer->setOpacity(0.3);
    EXPECT_DOUBLE_EQ(opacityAt(test, *shown.layer), 0.3) << "values change at once";
  }
  EXPECT_EQ(completions, 1);
  test.runUntilIdle();
  EXPECT_EQ(completions, 2);
}

TEST(Layers, ReplacingContentsOrTheLiveSurfaceMarksTheWindowForRedisplay) {
  UiTestEnvironment test;
  auto shown = showLayer(test);
  auto frame = Layer::make(test.ui().compositor());
  shown.layer->addSublayer(frame);
  const std::vector<std::function<void()>> swaps = {
      [&] { frame->contents = std::make_shared<const Image>(); },
      [&] { frame->surface = std::make_shared<const PixelImage>(2, 2); },
      [&] { frame->surface = std::make_shared<const PixelImage>(2, 2); },
      [&] { frame->contents = nullptr; },
  };
  for (std::size_t i = 0; i < swaps.size(); ++i) {
    test.runUntilIdle();
    const auto before = test.backend().needsDisplayCount(shown.window->windowNumber());
    swaps[i]();
    test.runUntilIdle();
    EXPECT_GT(test.backend().needsDisplayCount(shown.window->windowNumber()), before) << "swap " << i;
  }
}
