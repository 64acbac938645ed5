#include <gtest/gtest.h>

#include <numbers>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/FloatingCards.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

// The arrow's three points, from the path's second to fourth elements.
std::array<Point, 3> arrowOf(const Path& path) {
  return {std::get<PathLine>(path.elements()[1]).to, std::get<PathLine>(path.elements()[2]).to,
          std::get<PathLine>(path.elements()[3]).to};
}

double radiusOf(const Path& path) { return std::get<PathArc>(path.elements()[5]).radius; }

}  // namespace

TEST(PinPopoverCardShape, TheArrowStaysClearOfTheCorners) {
  struct Case {
    const char* name;
    PinPopoverCardShape shape;
    Rect rect;
    double tip;
    double radius;
  };
  const std::vector<Case> cases{
      {"the guides' card", {12, 40, 14, 7}, {0, 0, 340, 120}, 40, 12},
      {"too far left: held at minX + r + half", {12, 3, 14, 7}, {0, 0, 340, 120}, 19, 12},
      {"too far right: held at maxX - r - half", {12, 400, 14, 7}, {0, 0, 340, 120}, 321, 12},
      {"a card narrower than both limits: the right one wins", {12, 40, 14, 7}, {0, 0, 30, 120}, 11, 12},
      {"a radius larger than half the width is halved", {50, 40, 14, 7}, {10, 0, 60, 120}, 33, 30},
      {"a radius larger than half the body", {50, 40, 14, 7}, {0, 0, 340, 47}, 40, 20},
      {"no body at all: square corners", {12, 40, 14, 7}, {0, 0, 340, 7}, 40, 0},
  };
  for (const auto& c : cases) {
    const auto path = c.shape.path(c.rect);
    const auto arrow = arrowOf(path);
    const double top = c.rect.minY() + c.shape.arrowHeight;
    EXPECT_DOUBLE_EQ(arrow[1].x, c.tip) << c.name;
    EXPECT_DOUBLE_EQ(arrow[1].y, c.rect.minY()) << c.name;
    EXPECT_EQ(arrow[0], (Point{c.tip - 7, top})) << c.name;
    EXPECT_EQ(arrow[2], (Point{c.tip + 7, top})) << c.name;
    EXPECT_DOUBLE_EQ(radiusOf(path), c.radius) << c.name;
  }
}

TEST(PinPopoverCardShape, TheOutlineRunsClockwiseOnScreenWithIncreasingAngles) {
  const auto path = PinPopoverCardShape{12, 40, 14, 7}.path({0, 0, 340, 120});
  ASSERT_EQ(path.elements().size(), 13u);
  EXPECT_EQ(std::get<PathMove>(path.elements()[0]).to, (Point{12, 7}));
  const double pi = std::numbers::pi;
  const std::vector<PathArc> expected{{{328, 19}, 12, -pi / 2, 0, false},
                                      {{328, 108}, 12, 0, pi / 2, false},
                                      {{12, 108}, 12, pi / 2, pi, false},
                                      {{12, 19}, 12, pi, 3 * pi / 2, false}};
  std::vector<PathArc> arcs;
  for (const auto& element : path.elements()) {
    if (const auto* arc = std::get_if<PathArc>(&element)) arcs.push_back(*arc);
  }
  EXPECT_EQ(arcs, expected);
  EXPECT_TRUE(std::holds_alternative<PathClose>(path.elements().back()));
}

TEST(PinFloatingCloseButton, IsATwentyPointCircleWithItsLocalisedHelp) {
  L10n l10n(std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {});
  const auto idle = PinFloatingCloseButton([] {}, false, [](bool) {}, false, l10n);
  EXPECT_EQ(idle.frame, (Size{20, 20}));
  EXPECT_EQ(idle.cornerRadius, 10);
  EXPECT_EQ(idle.help, l10n.string("common.close"));
  EXPECT_EQ(idle.accessibilityLabel, idle.help);
  EXPECT_FALSE(idle.help.empty());
  const ColorContext light{{AppearanceName::aqua}};
  EXPECT_EQ(idle.background->resolved(light), Color::clear());
  EXPECT_EQ(idle.children.front().title, "xmark");
  EXPECT_EQ(idle.children.front().foreground->resolved(light), Color::black().withAlpha(0.26));
  const auto hovered = PinFloatingCloseButton([] {}, true, [](bool) {}, false, l10n);
  EXPECT_EQ(hovered.background->resolved(light), Color::black().withAlpha(0.05));
  EXPECT_EQ(hovered.children.front().foreground->resolved(light), Color::black().withAlpha(0.85));
  EXPECT_EQ(hovered.animationOnChange->animation, PinMotion::fast());
  const auto still = PinFloatingCloseButton([] {}, true, [](bool) {}, true, l10n);
  EXPECT_EQ(still.animationOnChange->animation, std::nullopt) << "Reduce Motion: no animation";
}

TEST(PinFloatingPanel, NeverTakesKeyNorActivatesTheApplication) {
  UiTestEnvironment test;
  auto panel = PinFloatingPanel::make(test.ui());
  panel->setFrame({100, 100, 340, 120});
  panel->setContentView(std::make_shared<View>());
  panel->orderFront();
  EXPECT_EQ(panel->level(), WindowLevel::floating);
  EXPECT_TRUE(panel->hasShadow());
  EXPECT_FALSE(panel->isOpaque());
  EXPECT_FALSE(panel->makeKey());
  test.click({150, 150});
  EXPECT_FALSE(test.ui().windows().appIsActive());
  EXPECT_EQ(test.ui().windows().keyWindow(), nullptr);
  // Not released when closed: the guide may show it again.
  panel->close();
  EXPECT_FALSE(panel->isVisible());
  panel->orderFront();
  EXPECT_TRUE(panel->isVisible());
}

TEST(PinFloatingVisualEffectBackground, ClipsOnlyWithARadius) {
  UiTestEnvironment test;
  PinFloatingVisualEffectBackground background(12);
  auto view = background.makeView(test.ui());
  EXPECT_EQ(view->material, Material::popover);
  EXPECT_TRUE(view->layer()->model().masksToBounds);
  EXPECT_EQ(view->layer()->model().cornerRadius, 12);
  background.cornerRadius.reset();
  background.update(*view);
  EXPECT_FALSE(view->layer()->model().masksToBounds);
  EXPECT_EQ(view->layer()->model().cornerRadius, 0);
}
