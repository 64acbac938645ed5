#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinContentView.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using namespace std::chrono_literals;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

std::shared_ptr<const PixelImage> pixels(int width, int height) {
  return std::make_shared<const PixelImage>(width, height);
}

CapturedFrame frameOf(const std::shared_ptr<const PixelImage>& image, std::optional<Rect> crop) {
  const Size size{double(image->width()), double(image->height())};
  return CapturedFrame(FrameContents::bitmap(image), size, crop, Rect(Point{0, 0}, size), 0, std::nullopt);
}

struct Fixture {
  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  std::shared_ptr<Window> pin;
  std::shared_ptr<PinContentView> content;

  explicit Fixture(Size size = {200, 100}) {
    pin = test.showWindow({100, 100, size.width, size.height});
    content = PinContentView::make(test.ui(), l10n, Rect(Point{0, 0}, size));
    pin->setContentView(content);
    test.runUntilIdle();
  }

  void resize(Size size) {
    content->setFrame(Rect(Point{0, 0}, size));
    test.runUntilIdle();
  }
  Rect imageFrame() const { return content->imageLayer()->model().frame(); }
  Color resolved(const UiColor& color) { return color.resolved(test.ui().colorContext()); }
  std::optional<Color> dotColor() const { return content->capsule()->dotLayer()->coreLayer()->model().backgroundColor; }
  bool capsuleShown() const { return !content->capsule()->isHidden(); }
  std::string capsuleText() const { return content->capsule()->label()->text(); }

  bool mouse(EventType type, Point at, int clickCount = 1, std::uint32_t modifiers = 0) {
    test.pointer().setLocation(at);
    return test.send(*makeMouseEvent(type, at, clickCount, modifiers));
  }
};

}  // namespace

TEST(PinContentView, TheCropOfTheFrameFillsTheBounds) {
  const struct {
    Size bounds;
    Rect crop;
    Rect expected;
  } rows[] = {
      {{200, 100}, {100, 50, 200, 100}, {-100, -50, 800, 600}},
      {{100, 50}, {100, 50, 200, 100}, {-50, -25, 400, 300}},
      {{200, 100}, {0, 0, 800, 600}, {0, 0, 200, 100}},  // x and y scale on their own
      {{200, 100}, {100, 50, 0, 100}, {0, 0, 200, 100}},  // an empty crop leaves the bounds
  };
  const auto image = pixels(800, 600);
  for (const auto& row : rows) {
    Fixture f(row.bounds);
    f.content->show(frameOf(image, row.crop));
    EXPECT_EQ(f.imageFrame(), row.expected) << row.crop.width() << " x " << row.crop.height();
    EXPECT_EQ(f.content->imageLayer()->surface.get(), image) << "the frame's own pixels";
  }

  // A resized view lays the picture out again.
  Fixture f;
  f.content->show(frameOf(image, Rect(100, 50, 200, 100)));
  f.resize({100, 50});
  EXPECT_EQ(f.imageFrame(), Rect(-50, -25, 400, 300));
}

TEST(PinContentView, ANextFrameWithTheSameCropAndSizeLeavesTheLayerAlone) {
  Fixture f;
  f.content->show(frameOf(pixels(800, 600), Rect(100, 50, 200, 100)));
  const LayerState laidOut = f.content->imageLayer()->model();
  const auto next = pixels(800, 600);
  f.content->show(frameOf(next, Rect(100, 50, 200, 100)));
  EXPECT_EQ(f.content->imageLayer()->model(), laidOut);
  EXPECT_EQ(f.content->imageLayer()->surface.get(), next);
  // Not recomputed at all: a frame the layer was given meanwhile stays.
  f.content->imageLayer()->setFrame({1, 2, 3, 4});
  f.content->show(frameOf(pixels(800, 600), Rect(100, 50, 200, 100)));
  EXPECT_EQ(f.imageFrame(), Rect(1, 2, 3, 4));
  f.content->show(frameOf(pixels(800, 600), Rect(0, 0, 200, 100)));
  EXPECT_EQ(f.imageFrame(), Rect(0, 0, 800, 600)) << "a new crop lays it out";
}

TEST(PinContentView, AStreamFrameShowsItsSurfaceWithoutACopy) {
  Fixture f;
  const auto surface = pixels(400, 300);
  const CapturedFrame frame(FrameContents::surface(surface), Size{400, 300}, Rect(0, 0, 200, 100),
                            Rect(0, 0, 200, 150), 0, std::nullopt);
  ASSERT_FALSE(frame.contents.bitmap());
  const std::size_t marks = f.test.backend().needsDisplayCount(f.pin->windowNumber());
  f.content->show(frame);
  EXPECT_EQ(f.content->imageLayer()->surface.get(), surface);
  EXPECT_EQ(f.imageFrame(), Rect(0, 0, 400, 300));
  EXPECT_GT(f.test.backend().needsDisplayCount(f.pin->windowNumber()), marks) << "the swapped frame is painted";
}

TEST(PinContentView, TheCapsuleShowsTroubledStatesWithTheirDot) {
  Fixture f;
  const struct {
    PinState state;
    const char* key;
    std::optional<UiColor> dot;
  } rows[] = {
      {PinState::binding, nullptr, std::nullopt},
      {PinState::live, nullptr, std::nullopt},
      {PinState::searching, nullptr, std::nullopt},
      {PinState::outOfView, "pinState.stale.outOfView", PinNSColor::stale()},
      {PinState::sourceHidden, "pinState.stale.sourceHidden", PinNSColor::stale()},
      {PinState::sourceNotDrawing, "pinState.stale.sourceNotDrawing", PinNSColor::stale()},
      {PinState::needsVerification, "pinState.stale.needsVerification", PinNSColor::stale()},
      {PinState::needsLogin, "pinState.stale.needsLogin", PinNSColor::stale()},
      {PinState::loadFailed, "pinState.stale.loadFailed", PinNSColor::lost()},
      {PinState::sourceLost, "pinState.stale.sourceLost", PinNSColor::lost()},
      {PinState::needsScreenRecording, "pinState.stale.needsScreenRecording", PinNSColor::lost()},
  };
  EXPECT_FALSE(f.capsuleShown()) << "a new view binds";
  for (const auto& row : rows) {
    f.content->setState(row.state);
    EXPECT_EQ(f.capsuleShown(), row.key != nullptr) << static_cast<int>(row.state);
    if (!row.key) continue;
    EXPECT_EQ(f.capsuleText(), f.l10n.string(row.key));
    EXPECT_TRUE(f.content->capsule()->showsDot()) << row.key;
    EXPECT_FALSE(f.content->capsule()->dotHost()->isHidden()) << row.key;
    EXPECT_EQ(f.dotColor(), f.resolved(*row.dot)) << row.key;
  }
}

TEST(PinContentView, AFrozenPinShowsOnlyNotices) {
  Fixture f;
  f.content->setState(PinState::sourceLost);
  f.content->setFrozen(true);
  EXPECT_FALSE(f.capsuleShown());
  f.content->showNotice("Copied");
  EXPECT_TRUE(f.capsuleShown());
  EXPECT_EQ(f.capsuleText(), "Copied");
  EXPECT_FALSE(f.content->capsule()->showsDot()) << "a notice without an indicator has no dot";
  f.test.advance(6s);
  EXPECT_FALSE(f.capsuleShown());
  f.content->setFrozen(false);
  EXPECT_EQ(f.capsuleText(), f.l10n.string("pinState.stale.sourceLost"));
}

TEST(PinContentView, ANoticeCoversTheStateForSixSecondsFromTheLatest) {
  Fixture f;
  f.content->setState(PinState::outOfView);
  const std::string stateText = f.capsuleText();
  f.content->show("Refreshed", StatusIndicator::live);
  EXPECT_EQ(f.capsuleText(), "Refreshed");
  EXPECT_EQ(f.dotColor(), f.resolved(PinNSColor::live()));
  f.test.advance(4s);
  f.content->show("Copied", std::nullopt);
  f.test.advance(5900ms);  // 9.9 s after the first
  EXPECT_EQ(f.capsuleText(), "Copied");
  f.test.advance(100ms);
  EXPECT_EQ(f.capsuleText(), stateText);
  EXPECT_EQ(f.dotColor(), f.resolved(PinNSColor::stale()));
  // A state change under a notice keeps the notice.
  f.content->showNotice("Saved");
  f.content->setState(PinState::live);
  EXPECT_EQ(f.capsuleText(), "Saved");
  f.test.advance(6s);
  EXPECT_FALSE(f.capsuleShown());
}

TEST(PinContentView, TheCapsuleSitsCentredAboveTheBottomEdgeAndKeepsItsInsetsWhenNarrow) {
  Fixture f({400, 100});
  f.content->setState(PinState::outOfView);
  f.test.runUntilIdle();
  auto& capsule = *f.content->capsule();
  const double labelWidth = std::ceil(capsule.label()->cellSize().width);
  ASSERT_LT(labelWidth, 400 - 48 - 13) << "fits the view";
  const double width = 13 + 24 + labelWidth;
  EXPECT_EQ(capsule.frame(), Rect((400 - width) / 2, 100 - 40, width, 28));
  EXPECT_EQ(capsule.background()->frame(), Rect(0, 0, width, 28));
  EXPECT_EQ(capsule.dotHost()->frame(), Rect(12, 10.5, 7, 7));
  EXPECT_EQ(capsule.label()->frame(), Rect(25, 6, labelWidth, 16));
  // Placed through the flipped content: the label's top-left corner in the window (y up).
  EXPECT_EQ(capsule.label()->convertTo({0, 16}, nullptr), (Point{(400 - width) / 2 + 25, 100 - 60 - 6}));

  f.resize({200, 100});  // the text is cut to the room there is
  EXPECT_EQ(capsule.label()->frame().width(), 200 - 48 - 13);
  EXPECT_EQ(capsule.frame(), Rect(12, 60, 176, 28));

  f.resize({50, 60});  // narrower than 48 plus the dot's room
  EXPECT_EQ(capsule.frame(), Rect(6.5, 20, 37, 28));
  EXPECT_EQ(capsule.label()->frame(), Rect(25, 6, 0, 16));

  f.content->showNotice("No dot");
  f.resize({400, 100});
  const double noticeWidth = std::ceil(capsule.label()->cellSize().width);
  EXPECT_EQ(capsule.frame().width(), 24 + noticeWidth) << "no room for a dot";
  EXPECT_EQ(capsule.label()->frame().minX(), 12);
  EXPECT_EQ(capsule.hitTest({200, 75}), nullptr) << "clicks fall through";
}

TEST(PinContentView, TheAttentionFlashBlinksOverTwoPointFourSecondsAndIsReplacedByANewOne) {
  Fixture f;
  const auto opacityAt = [&] { return f.content->attentionLayer()->presentation(f.test.env().now())->opacity; };
  f.content->flashAttention("Changed");
  EXPECT_EQ(f.capsuleText(), "Changed");
  EXPECT_FALSE(f.content->capsule()->showsDot());
  const struct {
    runtime::Duration at;
    double opacity;
  } samples[] = {{0ms, 0}, {200ms, 0.5}, {400ms, 1}, {800ms, 0.2}, {1200ms, 1}, {1600ms, 0.2}, {2000ms, 1}, {2600ms, 0}};
  runtime::Duration elapsed{};
  for (const auto& sample : samples) {
    f.test.advance(sample.at - elapsed);
    elapsed = sample.at;
    EXPECT_NEAR(opacityAt(), sample.opacity, 1e-9) << std::chrono::duration<double>(sample.at).count();
  }
  EXPECT_EQ(f.content->attentionLayer()->model().opacity, 0) << "the border goes when the flash ends";

  f.content->flashAttention("First");
  f.test.advance(1000ms);
  f.content->flashAttention("Settled after 3 s");
  f.test.advance(400ms);
  EXPECT_NEAR(opacityAt(), 1, 1e-9) << "the new flash started from the beginning";
  EXPECT_EQ(f.content->attentionLayer()->animationKeys(), std::vector<std::string>{"attention"});
  EXPECT_EQ(f.capsuleText(), "Settled after 3 s");
}

TEST(PinContentView, TheShimmerSweepsAcrossUntilStoppedAndStandsStillUnderReduceMotion) {
  Fixture f;
  const auto& shimmer = f.content->shimmerLayer();
  EXPECT_TRUE(shimmer->model().isHidden);
  f.content->setShimmering(true);
  EXPECT_FALSE(shimmer->model().isHidden);
  const Animation* sweep = shimmer->animation("pin.freezeShimmer");
  ASSERT_NE(sweep, nullptr);
  const auto& basic = std::get<BasicAnimation>(sweep->kind);
  EXPECT_EQ(basic.keyPath, KeyPath::transformTranslationX);
  EXPECT_EQ(basic.from, AnimValue(-200.0));
  EXPECT_EQ(basic.to, AnimValue(200.0));
  EXPECT_EQ(sweep->timing.duration, 1.2);
  EXPECT_TRUE(std::isinf(sweep->timing.repeatCount));

  f.test.advance(300ms);
  const auto before = shimmer->presentation(f.test.env().now())->transform;
  f.content->setShimmering(true);
  EXPECT_EQ(shimmer->presentation(f.test.env().now())->transform, before) << "the same value does not restart it";

  f.content->setShimmering(false);
  EXPECT_TRUE(shimmer->model().isHidden);
  EXPECT_FALSE(shimmer->hasAnimations());

  f.test.appearance().setReduceMotion(true);
  f.content->setShimmering(true);
  EXPECT_FALSE(shimmer->model().isHidden) << "a still gradient";
  EXPECT_FALSE(shimmer->hasAnimations());
}

TEST(PinContentView, HoverShowsTheBorderAndTrackingReportsThePointer) {
  Fixture f;
  std::vector<bool> reports;
  f.content->setOnHoverChange([&](bool inside) { reports.push_back(inside); });
  f.content->setHovered(true);
  EXPECT_FALSE(f.content->borderLayer()->model().isHidden);
  f.content->setHovered(false);
  EXPECT_TRUE(f.content->borderLayer()->model().isHidden);

  f.content->updateTrackingAreas();
  f.test.moveMouse({150, 150});
  f.test.moveMouse({500, 500});
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST(PinContentView, ClicksPressDragAndDoubleClick) {
  struct Calls {
    int press = 0;
    int doubleClick = 0;
    int dragEnd = 0;
    std::vector<std::pair<Point, bool>> drags;
  };
  const struct {
    const char* name;
    int clickCount;
    std::uint32_t modifiers;
    bool drags;
    int press;
    int doubleClick;
    int dragEnd;
    std::optional<bool> snap;
  } rows[] = {
      {"plain click", 1, 0, false, 1, 0, 1, std::nullopt},
      {"double click", 2, 0, true, 0, 1, 0, std::nullopt},
      {"triple click", 3, 0, true, 1, 0, 1, true},
      {"drag", 1, 0, true, 1, 0, 1, true},
      {"drag with shift", 1, ModifierFlag::shift, true, 1, 0, 1, false},
  };
  for (const auto& row : rows) {
    Fixture f;
    Calls calls;
    f.content->onPress = [&] { ++calls.press; };
    f.content->onDoubleClick = [&] { ++calls.doubleClick; };
    f.content->setOnDragEnd([&] { ++calls.dragEnd; });
    f.content->setOnDrag([&](Point proposed, bool snap) {
      calls.drags.emplace_back(proposed, snap);
      return Point{proposed.x + 5, proposed.y};  // the window decides where the pin goes
    });
    f.content->setWasSnapped(true);
    f.mouse(EventType::leftMouseDown, {150, 150}, row.clickCount, row.modifiers);
    EXPECT_EQ(f.content->isDragArmed(), row.doubleClick == 0) << row.name;
    if (row.doubleClick == 0) {
      EXPECT_FALSE(f.content->wasSnapped()) << row.name;
    }
    if (row.drags) f.mouse(EventType::leftMouseDragged, {170, 140}, row.clickCount, row.modifiers);
    f.mouse(EventType::leftMouseUp, {170, 140}, row.clickCount, row.modifiers);
    EXPECT_EQ(calls.press, row.press) << row.name;
    EXPECT_EQ(calls.doubleClick, row.doubleClick) << row.name;
    EXPECT_EQ(calls.dragEnd, row.dragEnd) << row.name;
    EXPECT_FALSE(f.content->isDragArmed()) << row.name;
    if (!row.snap) {
      EXPECT_TRUE(calls.drags.empty()) << row.name;
      EXPECT_EQ(f.pin->frame().origin, (Point{100, 100})) << row.name;
      continue;
    }
    ASSERT_EQ(calls.drags.size(), 1u) << row.name;
    EXPECT_EQ(calls.drags[0], std::make_pair(Point{120, 90}, *row.snap)) << row.name;
    EXPECT_EQ(f.pin->frame().origin, (Point{125, 90})) << row.name << ": where onDrag said";
  }
}

TEST(PinContentView, ScrollsAndPinchesBecomeZoomSteps) {
  using P = EventPhase;
  const double notch = std::log(1.05);
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    EventType type;
    double amount;  // the vertical delta or the magnification
    bool precise;
    bool inverted;
    P phase;
    P momentum;
    std::optional<PinZoomInput> expected;
  } rows[] = {
      {"wheel notch", EventType::scrollWheel, 1, false, false, P::began, P::none,
       PinZoomInput{notch, {150, 150}, PinZoomPhase::began}},
      {"inverted trackpad", EventType::scrollWheel, 10, true, true, P::changed, P::none,
       PinZoomInput{-0.05, {150, 150}, PinZoomPhase::changed}},
      {"zero while changing", EventType::scrollWheel, 0, false, false, P::changed, P::none, std::nullopt},
      {"zero that ends", EventType::scrollWheel, 0, false, false, P::ended, P::none,
       PinZoomInput{0, {150, 150}, PinZoomPhase::ended}},
      {"momentum", EventType::scrollWheel, 5, true, false, P::none, P::changed, std::nullopt},
      {"momentum end", EventType::scrollWheel, 0, true, false, P::none, P::ended, std::nullopt},
      {"pinch", EventType::magnify, 0.1, false, false, P::changed, P::none,
       PinZoomInput{0.1, {150, 150}, PinZoomPhase::changed}},
      {"pinch not a number", EventType::magnify, notANumber, false, false, P::changed, P::none, std::nullopt},
      {"pinch end", EventType::magnify, 0, false, false, P::ended, P::none,
       PinZoomInput{0, {150, 150}, PinZoomPhase::ended}},
  };
  for (const auto& row : rows) {
    Fixture f;
    std::vector<PinZoomInput> steps;
    f.content->setOnZoom([&](const PinZoomInput& step) { steps.push_back(step); });
    Event event;
    event.type = row.type;
    event.locationInScreen = {150, 150};
    event.phase = row.phase;
    event.momentumPhase = row.momentum;
    event.hasPreciseScrollingDeltas = row.precise;
    event.isDirectionInvertedFromDevice = row.inverted;
    (row.type == EventType::magnify ? event.magnification : event.scrollingDeltaY) = row.amount;
    f.test.send(event);
    if (!row.expected) {
      EXPECT_TRUE(steps.empty()) << row.name;
      continue;
    }
    ASSERT_EQ(steps.size(), 1u) << row.name;
    EXPECT_NEAR(steps[0].logScaleDelta, row.expected->logScaleDelta, 1e-12) << row.name;
    EXPECT_EQ(steps[0].anchor, row.expected->anchor) << row.name;
    EXPECT_EQ(steps[0].phase, row.expected->phase) << row.name;
  }
}

TEST(PinContentView, RightAndControlClicksOpenTheProvidersMenu) {
  Fixture f;
  int asked = 0;
  f.content->setContextMenuProvider([&] {
    ++asked;
    auto menu = std::make_shared<Menu>();
    menu->addItem(MenuItem::make("Close"));
    return menu;
  });
  int presses = 0;
  f.content->onPress = [&] { ++presses; };
  f.mouse(EventType::rightMouseDown, {150, 150});
  f.mouse(EventType::leftMouseDown, {150, 150}, 1, ModifierFlag::control);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(presses, 0) << "a control-click is no press";
  EXPECT_FALSE(f.content->isDragArmed());
  int shown = 0;
  for (const auto& entry : f.test.backend().entries()) {
    if (const auto* menu = std::get_if<ui::testing::MenuShown>(&entry)) {
      EXPECT_EQ(menu->titles, std::vector<std::string>{"Close"});
      ++shown;
    }
  }
  EXPECT_EQ(shown, 2);

  f.content->setContextMenuProvider({});
  f.mouse(EventType::rightMouseDown, {150, 150});
  EXPECT_EQ(asked, 2);
}

TEST(PinContentView, TeardownReleasesTheFrameAndStopsEverything) {
  Fixture f;
  f.content->show(frameOf(pixels(80, 60), std::nullopt));
  f.content->setShimmering(true);
  f.content->showZoomHUD(1.2);
  f.content->showNotice("Copied");
  f.content->teardown();
  EXPECT_FALSE(f.content->currentFrame());
  EXPECT_FALSE(f.content->lastImageLayoutKey());
  EXPECT_FALSE(f.content->imageLayer()->surface);
  EXPECT_FALSE(f.content->isShimmering());
  EXPECT_TRUE(f.content->shimmerLayer()->model().isHidden);
  EXPECT_TRUE(f.content->zoomHUD()->isHidden());
  EXPECT_FALSE(f.content->zoomHUD()->isFadePending());
  f.test.advance(10s);
  EXPECT_EQ(f.content->notice()->text, "Copied") << "the notice's removal was cancelled with the view";
}
