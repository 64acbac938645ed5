// The status dot and the HUD icon buttons on a HUD panel, painted by the Qt backend offscreen at a
// chosen time of the project clock: the dot's core in the live colour, its pulsing halo in the soft
// live colour around it, a disabled button held in its pressed look in the press fill at the
// disabled alpha, and a disabled button under the pointer without any fill.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinHUDIconButton.hpp"
#include "PinUI/PinStatusDotLayer.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using namespace ui;
using namespace std::chrono_literals;
using qt::testing::QtTestUi;

struct Pixel {
  double red, green, blue, alpha;  // 0...255, not premultiplied
};

Pixel pixelAt(const QImage& image, Point at) {
  const QColor color = image.pixelColor(static_cast<int>(at.x), static_cast<int>(at.y));
  return {double(color.red()), double(color.green()), double(color.blue()), double(color.alpha())};
}

// `top` drawn at `opacity` over `below`.
Pixel over(const Color& top, double opacity, const Pixel& below) {
  const double a = top.alpha * opacity;
  const double b = below.alpha / 255;
  const double out = a + b * (1 - a);
  const auto mix = [&](double topChannel, double belowChannel) {
    return out > 0 ? (topChannel * 255 * a + belowChannel * b * (1 - a)) / out : 0;
  };
  return {mix(top.red, below.red), mix(top.green, below.green), mix(top.blue, below.blue), out * 255};
}

::testing::AssertionResult near(const Pixel& got, const Pixel& wanted, double tolerance) {
  const double channels[][2] = {{got.red, wanted.red}, {got.green, wanted.green}, {got.blue, wanted.blue},
                                {got.alpha, wanted.alpha}};
  for (const auto& [g, w] : channels) {
    if (std::abs(g - w) > tolerance) {
      return ::testing::AssertionFailure() << "got (" << got.red << ", " << got.green << ", " << got.blue << ", "
                                           << got.alpha << "), wanted (" << wanted.red << ", " << wanted.green << ", "
                                           << wanted.blue << ", " << wanted.alpha << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// A HUD of 200 x 80 on Qt's screen: the backdrop, a dot 40 points wide whose centre is (40, 40) of
// the content, and two disabled buttons, (100, 26) and (140, 26), 28 points wide.
struct HudOnQt {
  HudOnQt() {
    ui.symbols.add(pinSymbolNames());
    const auto screens = ui.context->screens().screens();
    if (!screens.empty()) screen = screens.front().frame;
    hud = HUDFloatingPanel::make(*ui.context);
    auto content = std::make_shared<View>(Rect{0, 0, 200, 80});
    auto backdrop = HUDSurface::makeBackground(*ui.context, 10);
    backdrop->setFrame(content->bounds());
    backdrop->layer()->setFrame(backdrop->bounds());
    content->addSubview(backdrop);

    auto dotHost = std::make_shared<View>(Rect{20, 20, 40, 40});
    dotHost->setLayer(Layer::make(ui.context->compositor()));
    dotHost->layer()->setFrame(dotHost->bounds());
    dot = PinStatusDotLayer::make(*ui.context, 40, false);
    dot->setFrame(dotHost->bounds());
    dotHost->layer()->addSublayer(dot);
    content->addSubview(dotHost);

    pressed = PinHUDIconButton::make(*ui.context, "arrow.clockwise", "Refresh");
    pressed->setFrame({100, 26, 28, 28});
    hovered = PinHUDIconButton::make(*ui.context, "xmark", "Close");
    hovered->setFrame({140, 26, 28, 28});
    content->addSubview(pressed);
    content->addSubview(hovered);

    hud->setContent(content);
    hud->setContentFrame({screen.minX() + 100, screen.minY() + 100, 200, 80});
    hud->show(nullptr, HUDFloatingPanel::Pivot::bottom);
    ui.env.advance(3s);  // the pop-in has settled
  }

  Color color(const UiColor& token) { return token.resolved(ui.context->colorContext()); }
  // A point of the content as a pixel of the panel's picture (top-left origin).
  Point pixel(Point inContent) const {
    const double margin = PinMetrics::hudPanelMargin;
    return {margin + inContent.x, hud->panel()->frame().height() - margin - inContent.y};
  }

  QtTestUi ui;
  Rect screen;
  std::shared_ptr<HUDFloatingPanel> hud;
  std::shared_ptr<PinStatusDotLayer> dot;
  std::shared_ptr<PinHUDIconButton> pressed;
  std::shared_ptr<PinHUDIconButton> hovered;
};

TEST(PinStatusDotOnQt, TheDotAndDisabledIconButtonsPaintTheirFillsAtTheChosenTime) {
  HudOnQt f;
  Event entered;
  entered.type = EventType::mouseEntered;
  f.hovered->mouseEntered(entered);
  ASSERT_TRUE(f.hovered->isHovered());
  f.hovered->setEnabled(false);
  f.pressed->setEnabled(false);
  f.pressed->setPressedLook(true);

  f.dot->update(StatusIndicator::live, true);
  f.ui.env.advance(300ms);  // 0.3 s into the beat: the halo reaches 20 x 1.247 points from the centre
  const QImage image = f.ui.grab(*f.hud->panel());
  ASSERT_EQ(image.height(), 104);

  const Pixel backdrop = pixelAt(image, f.pixel({85, 40}));
  EXPECT_GT(backdrop.alpha, 200);
  const Color live = f.color(PinNSColor::live());
  EXPECT_TRUE(near(pixelAt(image, f.pixel({40, 40})), over(live, 1, backdrop), 3)) << "the core";
  EXPECT_TRUE(near(pixelAt(image, f.pixel({36, 44})), over(live, 1, backdrop), 3)) << "the core";

  const double share = CubicBezier::easeOut().value(0.3 / PinMotion::pulseDuration);
  const Pixel halo = over(f.color(PinNSColor::liveSoft()), 0.85 * (1 - share), backdrop);
  ASSERT_GT(halo.green - backdrop.green, 6) << "the halo shows against the backdrop";
  EXPECT_TRUE(near(pixelAt(image, f.pixel({40 + 22.5, 40})), halo, 3)) << "the halo right of the core";
  EXPECT_TRUE(near(pixelAt(image, f.pixel({40, 40 - 22.5})), halo, 3)) << "the halo below the core";

  const Pixel pressFill = over(f.color(PinNSColor::hudPressFill()), PinOpacity::disabledControl, backdrop);
  ASSERT_GT(pressFill.red - backdrop.red, 6);
  EXPECT_TRUE(near(pixelAt(image, f.pixel({106, 40})), pressFill, 3)) << "the pressed look, dimmed";
  EXPECT_TRUE(near(pixelAt(image, f.pixel({146, 40})), backdrop, 3)) << "no hover fill while disabled";

  // Without the pulse the halo is gone; enabled again, the hovered button fills at once.
  f.dot->update(StatusIndicator::live, false);
  f.hovered->setEnabled(true);
  const QImage still = f.ui.grab(*f.hud->panel());
  EXPECT_TRUE(near(pixelAt(still, f.pixel({40 + 22.5, 40})), backdrop, 3));
  EXPECT_TRUE(near(pixelAt(still, f.pixel({146, 40})), over(f.color(PinNSColor::hudHoverFill()), 1, backdrop), 3));
}

}  // namespace
}  // namespace zelvora
