#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinIconButton.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/ResolvedColor.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Platform/UI/tests/LayoutFrames.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::DeclarativeEnvironment;
using ui::ViewNode;
using ui::testing::LaidOutBody;
using ui::testing::UiTestEnvironment;
using zelvora::testing::resolved;

PinInteraction interaction(bool hovered, bool pressed) { return PinInteraction{hovered, pressed, {}, {}}; }

PinButtonConfiguration titled(std::string title, PinInteraction state = {}) {
  return PinButtonConfiguration::titled(std::move(title), [] {}, std::move(state));
}

TEST(PinLinkButtonStyle, DimsByEnabledPressedAndHoveredInThatOrder) {
  struct Case {
    bool enabled;
    bool pressed;
    bool hovered;
    double opacity;
  };
  const Case cases[] = {
      {false, false, false, 0.45}, {false, true, true, 0.45}, {false, false, true, 0.45},
      {true, true, true, 0.6},     {true, true, false, 0.6},  {true, false, true, 0.8},
      {true, false, false, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " pressed " << c.pressed << " hovered " << c.hovered);
    const DeclarativeEnvironment environment{.isEnabled = c.enabled};
    const auto link = PinLinkButtonStyle{}.makeBody(titled("Learn more", interaction(c.hovered, c.pressed)), environment);
    const auto subtle = PinSubtleLinkButtonStyle{}.makeBody(titled("Details", interaction(c.hovered, c.pressed)), environment);
    EXPECT_DOUBLE_EQ(link.opacity, c.opacity);
    EXPECT_DOUBLE_EQ(subtle.opacity, c.opacity);
  }
}

TEST(PinLinkButtonStyle, LinkAndSubtleLinkTakeTheirFontAndColourAndClicksCountInTheirPadding) {
  struct Case {
    ViewNode node;
    ui::FontSpec font;
    ui::UiColor color;
  };
  const Case cases[] = {
      {PinLinkButtonStyle{}.makeBody(titled("Learn more"), {}), PinFont::body(), PinColor::accent()},
      {PinSubtleLinkButtonStyle{}.makeBody(titled("Learn more"), {}), PinFont::callout(), PinColor::textSecondary()},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.node.children.size(), 1u);
    const ViewNode& label = c.node.children[0];
    EXPECT_EQ(label.font, c.font);
    EXPECT_EQ(resolved(label.foreground), resolved(c.color));
    EXPECT_EQ(c.node.title, "Learn more");

    const LaidOutBody body(ui::VStack({ViewNode(c.node).withId("link")}).withAlignment(ui::Alignment::leading()),
                           {300, std::nullopt});
    const auto& laid = body["link"];
    EXPECT_DOUBLE_EQ(laid.contentFrame.minX() - laid.frame.minX(), PinSpacing::xxs);
    EXPECT_DOUBLE_EQ(laid.frame.maxX() - laid.contentFrame.maxX(), PinSpacing::xxs);
    // A point in the leading padding reaches the button.
    const auto* hit = body.root().hitTest({laid.frame.minX() + 1, laid.frame.midY()});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->identity, laid.identity);
  }
}

// A link in a host, with its hover and press kept in a store as a window's body keeps them.
struct HostedLink {
  explicit HostedLink(bool reduceMotion = false) {
    host = test.ui().makeDeclarativeHost(
        [this](const DeclarativeEnvironment& environment) {
          return ui::VStack({PinLinkButtonStyle{}
                                 .makeBody(PinButtonConfiguration::titled("Learn more", [this] { ++clicks; }, states["link"]),
                                           environment)
                                 .withId("link")});
        },
        300);
    host->setEnvironment({.reduceMotion = reduceMotion});
    test.runUntilIdle();
    host->takeStartedAnimations();
  }
  double opacityNow() { return host->presentation("link", test.env().now())->opacity; }

  UiTestEnvironment test;
  PinInteractionStates states{test.ui().observation()};
  std::unique_ptr<ui::DeclarativeHost> host;
  int clicks = 0;
};

TEST(PinLinkButtonStyle, HoverFadesOverTheFastMotionAndAtOnceUnderReduceMotion) {
  HostedLink link;
  ASSERT_TRUE(link.host->hover("link", true));
  link.test.runUntilIdle();
  const auto started = link.host->takeStartedAnimations();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].second, PinMotion::fast());
  EXPECT_GT(link.opacityNow(), 0.8);
  link.test.advance(150ms);
  EXPECT_DOUBLE_EQ(link.opacityNow(), 0.8);

  // Pressed while hovered: 0.6, and a click still acts.
  ASSERT_TRUE(link.host->press("link", true));
  link.test.runUntilIdle();
  EXPECT_DOUBLE_EQ(link.host->find("link")->opacity, 0.6);
  ASSERT_TRUE(link.host->press("link", false));
  EXPECT_TRUE(link.host->tap("link"));
  EXPECT_EQ(link.clicks, 1);

  HostedLink reduced(true);
  ASSERT_TRUE(reduced.host->hover("link", true));
  reduced.test.runUntilIdle();
  const auto still = reduced.host->takeStartedAnimations();
  ASSERT_EQ(still.size(), 1u);
  EXPECT_EQ(still[0].second, std::nullopt);
  EXPECT_DOUBLE_EQ(reduced.opacityNow(), 0.8);
}

TEST(PinIconButtonStyle, LooksFollowTheTableOfVariantAndState) {
  enum class State { disabled, disabledActive, idle, hovered, pressed, active, activeHovered };
  struct Case {
    PinIconButtonVariant variant;
    State state;
    ui::UiColor symbol;
    ui::UiColor circle;
    double opacity;
  };
  const auto clear = ui::UiColor::fixed(ui::Color::clear());
  const auto standard = PinIconButtonVariant::standard;
  const auto hud = PinIconButtonVariant::hud;
  const Case cases[] = {
      {standard, State::disabled, PinColor::textSecondary(), clear, 0.45},
      {standard, State::disabledActive, PinColor::textSecondary(), clear, 0.45},
      {standard, State::idle, PinColor::textSecondary(), clear, 1},
      {standard, State::hovered, PinColor::textPrimary(), PinColor::fillHover(), 1},
      {standard, State::pressed, PinColor::textPrimary(), PinColor::fillPress(), 1},
      {standard, State::active, PinColor::textPrimary(), PinColor::fillPress(), 1},
      {standard, State::activeHovered, PinColor::textPrimary(), PinColor::fillPress(), 1},
      {hud, State::disabled, PinColor::hudForeground(), clear, 0.45},
      {hud, State::disabledActive, PinColor::hudForeground(), clear, 0.45},
      {hud, State::idle, PinColor::hudForeground(), clear, 1},
      {hud, State::hovered, PinColor::hudForeground(), PinColor::hudHoverFill(), 1},
      {hud, State::pressed, PinColor::hudForeground(), PinColor::hudPressFill(), 1},
      {hud, State::active, PinColor::hudForeground(), PinColor::hudPressFill(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "variant " << int(c.variant) << " state " << int(c.state));
    const bool disabled = c.state == State::disabled || c.state == State::disabledActive;
    const bool active = c.state == State::disabledActive || c.state == State::active || c.state == State::activeHovered;
    const bool hovered = c.state == State::hovered || c.state == State::activeHovered || disabled;
    const bool pressed = c.state == State::pressed || c.state == State::disabled;
    const PinIconButton button{"pin", "Pin it", c.variant, active, [] {}, interaction(hovered, pressed)};
    const ViewNode node = button.body({.isEnabled = !disabled});
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(resolved(node.children[0].foreground), resolved(c.symbol));
    EXPECT_EQ(resolved(node.background), resolved(c.circle));
    EXPECT_DOUBLE_EQ(node.opacity, c.opacity);
    const double side = c.variant == hud ? 28 : 24;
    EXPECT_EQ(node.frame, (Size{side, side}));
    EXPECT_DOUBLE_EQ(node.cornerRadius, side / 2);
    EXPECT_EQ(node.children[0].title, "pin");
    EXPECT_EQ(node.children[0].font, c.variant == hud ? (ui::FontSpec{14, ui::FontWeight::medium}) : PinFont::rowIconButton());
    EXPECT_EQ(node.help, "Pin it");
    EXPECT_EQ(node.accessibilityLabel, "Pin it");
  }
  // Only the circle takes clicks: not the corners of its square.
  const LaidOutBody body(
      ui::VStack({PinIconButton{"pin", "Pin it"}.body({}).withId("icon")}).withAlignment(ui::Alignment::leading()),
      {100, std::nullopt});
  const Rect frame = body["icon"].frame;
  const auto reaches = [&](Point point) {
    const auto* hit = body.root().hitTest(point);
    return hit && hit->identity.starts_with(body["icon"].identity);
  };
  EXPECT_TRUE(reaches({frame.midX(), frame.midY()}));
  EXPECT_TRUE(reaches({frame.minX() + 1, frame.midY()}));
  EXPECT_FALSE(reaches({frame.minX() + 1, frame.minY() + 1}));
}

TEST(PinButtonModifier, ChoosesTheLookByVariantAndSize) {
  using Variant = PinButtonVariant;
  using Size = PinButtonSize;
  struct Case {
    Variant variant;
    Size size;
    ui::ButtonStyle style;
    ui::ControlSize controlSize;
    std::optional<ui::UiColor> labelColor;
    double cornerRadius;
    ui::EdgeInsets labelPadding;
  };
  const ui::EdgeInsets compact{3, 2, 3, 2};
  const Case cases[] = {
      {Variant::primary, Size::regular, ui::ButtonStyle::borderedProminent, ui::ControlSize::regular, PinColor::onAccent(), 6, compact},
      {Variant::primary, Size::large, ui::ButtonStyle::borderedProminent, ui::ControlSize::large, PinColor::onAccent(), 0, {}},
      {Variant::secondary, Size::regular, ui::ButtonStyle::bordered, ui::ControlSize::regular, std::nullopt, 6, compact},
      {Variant::secondary, Size::large, ui::ButtonStyle::bordered, ui::ControlSize::large, std::nullopt, 0, {}},
      {Variant::destructive, Size::regular, ui::ButtonStyle::bordered, ui::ControlSize::regular, PinColor::lost(), 6, compact},
      {Variant::destructive, Size::large, ui::ButtonStyle::bordered, ui::ControlSize::large, PinColor::lost(), 0, {}},
      {Variant::link, Size::regular, ui::ButtonStyle::plain, ui::ControlSize::regular, PinColor::accent(), 0, {}},
      {Variant::link, Size::large, ui::ButtonStyle::plain, ui::ControlSize::large, PinColor::accent(), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "variant " << int(c.variant) << " size " << int(c.size));
    int clicks = 0;
    const ViewNode node = pinButtonStyle(PinButtonConfiguration::titled("Remove", [&] { ++clicks; }), c.variant, c.size, {});
    EXPECT_EQ(node.kind, ui::NodeKind::button);
    EXPECT_EQ(node.buttonStyle, c.style);
    EXPECT_EQ(node.controlSize, c.controlSize);
    EXPECT_DOUBLE_EQ(node.cornerRadius, c.cornerRadius);
    ASSERT_EQ(node.children.size(), 1u);
    const ViewNode& label = node.children[0];
    EXPECT_EQ(label.title, "Remove");
    EXPECT_EQ(label.padding, c.labelPadding);
    EXPECT_EQ(label.foreground.has_value(), c.labelColor.has_value());
    if (c.labelColor) {
      EXPECT_EQ(resolved(label.foreground), resolved(c.labelColor));
    }
    // The link keeps its own look at either size.
    if (c.variant == Variant::link) {
      EXPECT_EQ(label.font, PinFont::body());
    }
    node.action();
    EXPECT_EQ(clicks, 1);
  }
}

TEST(PinButtonModifier, ADisabledEnvironmentDisablesEveryLook) {
  for (const auto variant : {PinButtonVariant::primary, PinButtonVariant::secondary, PinButtonVariant::destructive,
                             PinButtonVariant::link}) {
    for (const auto size : {PinButtonSize::regular, PinButtonSize::large}) {
      EXPECT_TRUE(pinButtonStyle(titled("Remove"), variant, size, {.isEnabled = false}).disabled);
      EXPECT_FALSE(pinButtonStyle(titled("Remove"), variant, size, {}).disabled);
    }
  }
}

TEST(PinButtonLabels, AContainersLookReachesOnlyWhatSetsNoneOfItsOwn) {
  auto label = ui::HStack({ui::SymbolImage("gear"), ui::Text("Settings").withForeground(PinColor::lost())});
  const auto styled = detail::labelWithLook(std::move(label), PinFont::callout(), PinColor::accent());
  EXPECT_EQ(styled.children[0].font, PinFont::callout());
  EXPECT_EQ(resolved(styled.children[0].foreground), resolved(PinColor::accent()));
  EXPECT_EQ(resolved(styled.children[1].foreground), resolved(PinColor::lost()));
}

}  // namespace
}  // namespace zelvora
