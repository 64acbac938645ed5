// Offscreen: every panel kind shows with the flags of its kind, its fill in the middle and a
// transparent rounded corner; the layer painter draws borders, cropped contents and gradients
// the right way up, and a gradient's shadow only where it draws; an embedded widget sits under the
// layers painted above it.
#include <gtest/gtest.h>

#include <QWindow>
#include <cmath>
#include <utility>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Qt/QtSymbolCatalog.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};

bool near(QRgb pixel, QColor expected, int tolerance = 8) {
  return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
         std::abs(qBlue(pixel) - expected.blue()) <= tolerance && std::abs(qAlpha(pixel) - expected.alpha()) <= tolerance;
}

std::shared_ptr<View> viewWithLayer(QtTestUi& ui, Size size, std::shared_ptr<Layer> layer) {
  auto view = std::make_shared<View>(Rect{0, 0, size.width, size.height});
  layer->setFrame({0, 0, size.width, size.height});
  view->setLayer(std::move(layer));
  (void)ui;
  return view;
}

struct PanelKind {
  const char* name;
  WindowStyle style;
  int level;
  bool ignoresMouse;
  Qt::WindowType type;
  Qt::WindowFlags required;
  Qt::WindowFlags forbidden;
};

WindowStyle borderless(KeyPolicy key, bool nonActivating) {
  return WindowStyle{.nonActivating = nonActivating, .keyPolicy = key};
}

TEST(QtPanels, EachPanelKindShowsItsFillWithTransparentRoundedCornersAndItsFlags) {
  const PanelKind kinds[] = {
      {"HUD toolbar", borderless(KeyPolicy::never, true), 3, false, Qt::Tool,
       Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, Qt::WindowTransparentForInput},
      {"status badge", borderless(KeyPolicy::never, true), 3, true, Qt::Tool,
       Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput, {}},
      {"pin panel", borderless(KeyPolicy::panel, true), 0, false, Qt::Tool, Qt::FramelessWindowHint,
       Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus},
      {"guide card", borderless(KeyPolicy::never, true), 3, false, Qt::Tool,
       Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus, {}},
      {"glow", borderless(KeyPolicy::never, true), 4, true, Qt::Tool,
       Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput, {}},
      {"picker overlay", borderless(KeyPolicy::never, true), 1000, true, Qt::Tool,
       Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput, {}},
      {"permission guide", WindowStyle{.titled = true, .closable = true, .utility = true}, 0, false, Qt::Tool,
       Qt::WindowTitleHint, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint},
      {"manager", WindowStyle{.titled = true, .closable = true, .resizable = true}, 0, false, Qt::Window, {},
       Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint},
  };
  QtTestUi ui;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto layer = Layer::make(ui.context->compositor());
    layer->update([](LayerState& s) {
      s.backgroundColor = kRed;
      s.cornerRadius = 12;
      s.masksToBounds = true;
    });
    auto window = ui.context->windows().makeWindow({100, 100, 120, 80}, kind.style);
    window->setLevel(kind.level);
    window->setIgnoresMouseEvents(kind.ignoresMouse);
    window->setOpaque(false);
    window->setBackgroundColor(Color{0, 0, 0, 0});
    window->setContentView(viewWithLayer(ui, window->contentBounds().size, layer));
    window->orderFrontRegardless();
    ui.env.runUntilIdle();

    auto& host = ui.host(*window);
    EXPECT_TRUE(host.isVisible());
    const Qt::WindowFlags flags = host.windowHandle()->flags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, kind.type);
    EXPECT_EQ(flags & kind.required, kind.required) << std::hex << int(flags);
    EXPECT_EQ(flags & kind.forbidden, Qt::WindowFlags{}) << std::hex << int(flags);
    EXPECT_EQ(host.testAttribute(Qt::WA_ShowWithoutActivating), kind.style.nonActivating);

    const QImage image = ui.grab(*window);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(near(image.pixel(image.width() / 2, image.height() / 2), Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    window->close();
  }
}

TEST(QtLayerPainter, DrawsBorderCroppedContentsAndGradientAsTheTreeSays) {
  QtTestUi ui;
  auto& compositor = ui.context->compositor();
  auto root = Layer::make(compositor);
  root->update([](LayerState& s) { s.backgroundColor = Color::white(); });

  // Left third: a white square with a 6 pt red border.
  auto bordered = Layer::make(compositor);
  bordered->setFrame({0, 0, 60, 60});
  bordered->update([](LayerState& s) {
    s.backgroundColor = Color::white();
    s.borderWidth = 6;
    s.borderColor = kRed;
  });
  // Middle: contents of two pixels, green then blue, cropped to the right half: all blue.
  auto cropped = Layer::make(compositor);
  cropped->setFrame({60, 0, 60, 60});
  Image twoPixels;
  twoPixels.pixelWidth = 2;
  twoPixels.pixelHeight = 1;
  twoPixels.rgba = {0, 255, 0, 255, 0, 0, 255, 255};
  cropped->contents = std::make_shared<const Image>(twoPixels);
  cropped->contentsRect = {0.5, 0, 0.5, 1};
  // Right: a gradient from black at the bottom to white at the top (y up).
  auto gradient = GradientLayer::make(compositor);
  gradient->setFrame({120, 0, 60, 60});
  gradient->stops = {{Color::black(), 0}, {Color::white(), 1}};
  gradient->startPoint = {0.5, 0};
  gradient->endPoint = {0.5, 1};
  root->addSublayer(bordered);
  root->addSublayer(cropped);
  root->addSublayer(gradient);

  auto window = ui.show({50, 50, 180, 60}, borderless(KeyPolicy::panel, true), 0, viewWithLayer(ui, {180, 60}, root));
  const QImage image = ui.grab(*window);
  ASSERT_EQ(image.size(), QSize(180, 60));
  EXPECT_TRUE(near(image.pixel(2, 30), Qt::red));
  EXPECT_TRUE(near(image.pixel(30, 2), Qt::red));
  EXPECT_TRUE(near(image.pixel(30, 30), Qt::white));
  for (const int x : {62, 90, 118}) EXPECT_TRUE(near(image.pixel(x, 30), Qt::blue)) << x;
  // Widget rows run downward: the top row is the gradient's white end.
  EXPECT_GT(qGray(image.pixel(150, 2)), 220);
  EXPECT_LT(qGray(image.pixel(150, 57)), 35);
  EXPECT_GT(qGray(image.pixel(150, 20)), qGray(image.pixel(150, 40)));
}

TEST(QtLayerPainter, AGradientCastsItsShadowOnlyWhereItDraws) {
  QtTestUi ui;
  auto root = Layer::make(ui.context->compositor());
  root->update([](LayerState& s) { s.backgroundColor = Color::white(); });
  // A 20 x 100 strip, opaque blue in its upper half and transparent in its lower half, casting a
  // black shadow 10 pt around it.
  auto strip = GradientLayer::make(ui.context->compositor());
  strip->setFrame({20, 0, 20, 100});
  strip->stops = {{kBlue.withAlpha(0), 0}, {kBlue.withAlpha(0), 0.45}, {kBlue, 0.55}, {kBlue, 1}};
  strip->update([](LayerState& s) {
    s.shadowColor = Color::black();
    s.shadowOpacity = 1;
    s.shadowRadius = 10;
    s.shadowOffset = {0, 0};
  });
  root->addSublayer(strip);
  auto window = ui.show({50, 50, 60, 100}, borderless(KeyPolicy::panel, true), 0, viewWithLayer(ui, {60, 100}, root));
  const QImage image = ui.grab(*window);
  ASSERT_EQ(image.size(), QSize(60, 100));
  // Beside the opaque half (widget rows run downward): shaded. Beside the transparent half: white.
  EXPECT_LT(qGray(image.pixel(16, 25)), 200);
  EXPECT_TRUE(near(image.pixel(16, 75), Qt::white));
  EXPECT_TRUE(near(image.pixel(30, 75), Qt::white));
}

TEST(QtLayerPainter, RoundsOnlyTheMaskedCornersAndHidesTransparentLayers) {
  QtTestUi ui;
  auto layer = Layer::make(ui.context->compositor());
  layer->update([](LayerState& s) {
    s.backgroundColor = kBlue;
    s.cornerRadius = 20;
    // The top corners of a y-up layer: max y.
    s.maskedCorners = CornerMask::minXMaxY | CornerMask::maxXMaxY;
  });
  auto hidden = Layer::make(ui.context->compositor());
  hidden->setFrame({0, 0, 100, 100});
  hidden->update([](LayerState& s) {
    s.backgroundColor = kGreen;
    s.opacity = 0;
  });
  layer->addSublayer(hidden);
  auto window = ui.show({50, 50, 100, 100}, borderless(KeyPolicy::panel, true), 0, viewWithLayer(ui, {100, 100}, layer));
  window->setOpaque(false);
  window->setBackgroundColor(Color{0, 0, 0, 0});
  const QImage image = ui.grab(*window);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(image.pixel(98, 1)), 0);
  EXPECT_TRUE(near(image.pixel(1, 98), Qt::blue));
  EXPECT_TRUE(near(image.pixel(98, 98), Qt::blue));
  EXPECT_TRUE(near(image.pixel(50, 50), Qt::blue));
}

TEST(QtLayerPainter, ALayerRoundedToHalfItsSideIsACircle) {
  QtTestUi ui;
  auto layer = Layer::make(ui.context->compositor());
  layer->update([](LayerState& s) {
    s.backgroundColor = kRed;
    s.cornerRadius = 100;
  });
  auto window = ui.show({50, 50, 200, 200}, borderless(KeyPolicy::panel, true), 0, viewWithLayer(ui, {200, 200}, layer));
  window->setOpaque(false);
  window->setBackgroundColor(Color{0, 0, 0, 0});
  const QImage image = ui.grab(*window);
  // Along each diagonal, 3 pixels inside the circle and 3 outside it.
  for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{-1, -1}}) {
    const auto at = [&](double distance) {
      const double step = distance / std::sqrt(2.0);
      return image.pixel(static_cast<int>(100 + dx * step), static_cast<int>(100 + dy * step));
    };
    EXPECT_TRUE(near(at(97), Qt::red)) << dx << ", " << dy;
    EXPECT_EQ(qAlpha(at(103)), 0) << dx << ", " << dy;
  }
}

TEST(QtEmbeds, AnEmbeddedWidgetSitsUnderTheLayersPaintedAboveIt) {
  QtTestUi ui;
  auto content = std::make_shared<View>(Rect{0, 0, 200, 100});
  auto embedded = std::make_shared<View>(Rect{0, 0, 200, 100});
  auto above = std::make_shared<View>(Rect{100, 0, 100, 100});
  auto blue = Layer::make(ui.context->compositor());
  blue->setFrame({0, 0, 100, 100});
  blue->update([](LayerState& s) { s.backgroundColor = kBlue; });
  above->setLayer(blue);
  content->addSubview(embedded);
  content->addSubview(above);
  auto window = ui.show({50, 50, 200, 100}, borderless(KeyPolicy::panel, true), 0, content);

  auto* widget = testing::solidWidget(Qt::red);
  ui.backend.embed(*window, embedded, widget);

  EXPECT_EQ(widget->geometry(), QRect(0, 0, 200, 100));
  const QImage image = ui.grab(*window);
  EXPECT_TRUE(near(image.pixel(50, 50), Qt::red));
  EXPECT_TRUE(near(image.pixel(150, 50), Qt::blue));
}

TEST(QtViewTree, SubviewsAreCutAtTheRoundedEdgeOfAMaskingAncestorShadowsIncluded) {
  QtTestUi ui;
  auto content = std::make_shared<View>(Rect{0, 0, 200, 100});
  auto container = std::make_shared<View>(Rect{50, 0, 100, 100});
  auto clip = Layer::make(ui.context->compositor());
  clip->setFrame({0, 0, 100, 100});
  clip->update([](LayerState& s) {
    s.masksToBounds = true;
    s.cornerRadius = 20;
  });
  container->setLayer(clip);
  // Red over the container's right half and past it; a blue square whose shadow reaches past its left edge.
  auto hangingOut = std::make_shared<View>(Rect{50, 0, 100, 100});
  auto red = Layer::make(ui.context->compositor());
  red->setFrame({0, 0, 100, 100});
  red->update([](LayerState& s) { s.backgroundColor = kRed; });
  hangingOut->setLayer(red);
  auto shadowed = std::make_shared<View>(Rect{2, 40, 20, 20});
  auto blue = Layer::make(ui.context->compositor());
  blue->setFrame({0, 0, 20, 20});
  blue->update([](LayerState& s) {
    s.backgroundColor = kBlue;
    s.shadowColor = Color::black();
    s.shadowOpacity = 1;
    s.shadowRadius = 10;
  });
  shadowed->setLayer(blue);
  container->addSubview(hangingOut);
  container->addSubview(shadowed);
  content->addSubview(container);
  auto window = ui.show({50, 50, 200, 100}, borderless(KeyPolicy::panel, true), 0, content);
  window->setBackgroundColor(Color::white());
  const QImage image = ui.grab(*window);
  EXPECT_TRUE(near(image.pixel(120, 50), Qt::red));
  EXPECT_TRUE(near(image.pixel(60, 50), Qt::blue));
  for (const QPoint outside : {QPoint(160, 50), QPoint(148, 1), QPoint(148, 98), QPoint(46, 50)}) {
    EXPECT_TRUE(near(image.pixel(outside), Qt::white)) << outside.x() << "," << outside.y();
  }
}

// A 200 x 100 white window whose middle half is a container that masks to bounds, holding an
// embedded red widget that sticks out of its right half.
struct ClippedEmbed {
  explicit ClippedEmbed(QtTestUi& ui) {
    auto content = std::make_shared<View>(Rect{0, 0, 200, 100});
    container = std::make_shared<View>(Rect{50, 0, 100, 100});
    containerLayer = Layer::make(ui.context->compositor());
    containerLayer->setFrame({0, 0, 100, 100});
    containerLayer->update([](LayerState& s) { s.masksToBounds = true; });
    container->setLayer(containerLayer);
    embedded = std::make_shared<View>(Rect{50, 0, 100, 100});
    container->addSubview(embedded);
    content->addSubview(container);
    window = ui.show({50, 50, 200, 100}, borderless(KeyPolicy::panel, true), 0, content);
    window->setBackgroundColor(Color::white());
    widget = testing::solidWidget(Qt::red);
    ui.backend.embed(*window, embedded, widget);
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<View> container;
  std::shared_ptr<Layer> containerLayer;
  std::shared_ptr<View> embedded;
  QWidget* widget;
};

TEST(QtEmbeds, AnEmbedLeavesNoPixelOutsideItsMaskingContainerAndFadesWithIt) {
  QtTestUi ui;
  ClippedEmbed f(ui);
  QImage image = ui.grab(*f.window);
  EXPECT_TRUE(near(image.pixel(120, 50), Qt::red));
  for (const int x : {155, 180, 198}) EXPECT_TRUE(near(image.pixel(x, 50), Qt::white)) << x;

  f.containerLayer->setOpacity(0.5);
  ui.env.runUntilIdle();
  image = ui.grab(*f.window);
  EXPECT_TRUE(near(image.pixel(120, 50), QColor(255, 128, 128), 12));

  // Alpha 0 hides the widget without unmapping it (a page in it keeps running).
  f.containerLayer->setOpacity(0);
  ui.env.runUntilIdle();
  image = ui.grab(*f.window);
  EXPECT_TRUE(near(image.pixel(120, 50), Qt::white));
  EXPECT_TRUE(f.widget->isVisible());

  f.containerLayer->setOpacity(1);
  ui.env.runUntilIdle();
  image = ui.grab(*f.window);
  EXPECT_TRUE(near(image.pixel(120, 50), Qt::red));
  EXPECT_TRUE(near(image.pixel(180, 50), Qt::white));
}

TEST(QtEmbeds, UnderAScaleAnEmbedShowsAScaledSnapshotAndTurnsLiveAtTheIdentity) {
  QtTestUi ui;
  ClippedEmbed f(ui);
  const QRect live = f.widget->geometry();
  EXPECT_EQ(live, QRect(100, 0, 100, 100));

  // Halved about the container's middle: the container covers 75..125, the embed 100..150 of it.
  f.containerLayer->setTransform(Transform3D::scale(0.5, 0.5));
  ui.env.runUntilIdle();
  QImage image = ui.grab(*f.window);
  EXPECT_FALSE(ui.host(*f.window).rect().intersects(f.widget->geometry())) << "the live widget is out of sight";
  EXPECT_TRUE(f.widget->isVisible());
  EXPECT_TRUE(near(image.pixel(112, 50), Qt::red));
  for (const QPoint outside : {QPoint(140, 50), QPoint(112, 15), QPoint(112, 85)}) {
    EXPECT_TRUE(near(image.pixel(outside), Qt::white)) << outside.x() << "," << outside.y();
  }

  f.containerLayer->setTransform(Transform3D::identity());
  ui.env.runUntilIdle();
  EXPECT_EQ(f.widget->geometry(), live);
  image = ui.grab(*f.window);
  EXPECT_TRUE(near(image.pixel(140, 50), Qt::red));
}

TEST(QtSymbols, OurDrawingsRenderAtTheAskedSizeAndAnUnknownNameGivesNone) {
  QtSymbolCatalog symbols(ZELVORA_SYMBOLS_DIR);
  const auto image = symbols.image("accessibility", SymbolConfiguration{.pointSize = 18});
  ASSERT_TRUE(image && *image);
  EXPECT_EQ((*image)->pixelWidth, 18);
  EXPECT_EQ((*image)->pixelHeight, 18);
  EXPECT_TRUE((*image)->isTemplate);
  std::size_t inked = 0;
  for (std::size_t i = 3; i < (*image)->rgba.size(); i += 4) inked += (*image)->rgba[i] > 0;
  EXPECT_GT(inked, 20u);
  for (const char* name : {"no.such.symbol", "", "../Symbols/accessibility"}) {
    EXPECT_FALSE(symbols.image(name, SymbolConfiguration{})) << name;
  }
}

}  // namespace
}  // namespace zelvora::ui::qt
