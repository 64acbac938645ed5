#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Platform/UI/tests/LayoutFrames.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::ViewNode;
using ui::testing::LaidOutBody;
using ui::testing::UiTestEnvironment;

ui::Color resolved(const ui::UiColor& color) { return color.resolved(ui::ColorContext{}); }

const ViewNode* findNode(const ViewNode& node, const std::string& id) {
  if (node.id == id) return &node;
  for (const auto& child : node.children) {
    if (const auto* found = findNode(child, id)) return found;
  }
  return nullptr;
}

TEST(StatusIndicator, EveryStateHasItsLevel) {
  const std::pair<PinState, StatusIndicator> table[] = {
      {PinState::binding, StatusIndicator::neutral},         {PinState::live, StatusIndicator::live},
      {PinState::searching, StatusIndicator::neutral},       {PinState::outOfView, StatusIndicator::stale},
      {PinState::sourceHidden, StatusIndicator::stale},      {PinState::sourceNotDrawing, StatusIndicator::stale},
      {PinState::needsVerification, StatusIndicator::stale}, {PinState::needsLogin, StatusIndicator::stale},
      {PinState::loadFailed, StatusIndicator::lost},         {PinState::sourceLost, StatusIndicator::lost},
      {PinState::needsScreenRecording, StatusIndicator::lost},
  };
  for (const auto& [state, expected] : table) EXPECT_EQ(indicator(state), expected) << static_cast<int>(state);
}

TEST(PinStatusTone, ComesFromIndicatorsAndListTonesWithItsColours) {
  struct Case {
    StatusIndicator indicator;
    PinStatusTone tone;
    ui::UiColor color;
    ui::UiColor stroke;
  };
  const Case cases[] = {
      {StatusIndicator::live, PinStatusTone::live, PinColor::live(), PinColor::liveStroke()},
      {StatusIndicator::neutral, PinStatusTone::neutral, PinColor::neutral(), PinColor::neutralStroke()},
      {StatusIndicator::stale, PinStatusTone::stale, PinColor::stale(), PinColor::staleStroke()},
      {StatusIndicator::lost, PinStatusTone::lost, PinColor::lost(), PinColor::lostStroke()},
  };
  for (const auto& c : cases) {
    const PinStatusTone tone(c.indicator);
    EXPECT_EQ(tone, c.tone);
    EXPECT_EQ(resolved(tone.color()), resolved(c.color));
    EXPECT_EQ(resolved(tone.strokeColor()), resolved(c.stroke));
  }
  EXPECT_EQ(PinStatusTone(PinListStatus::Tone::stale), PinStatusTone::stale);
  EXPECT_EQ(PinStatusTone(PinListStatus::Tone::lost), PinStatusTone::lost);
}

TEST(PinBannerTone, HasTheSymbolAndColoursOfItsTone) {
  struct Case {
    PinBannerTone tone;
    const char* symbol;
    ui::UiColor symbolColor;
    ui::UiColor fill;
    ui::UiColor border;
  };
  const Case cases[] = {
      {PinBannerTone::info, "info.circle", PinColor::accent(), PinColor::accentSoft(), PinColor::accentStroke()},
      {PinBannerTone::stale, "exclamationmark.circle", PinColor::stale(), PinColor::staleSoft(), PinColor::staleStroke()},
      {PinBannerTone::lost, "exclamationmark.circle", PinColor::lost(), PinColor::lostSoft(), PinColor::lostStroke()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.tone.symbol(), c.symbol);
    EXPECT_EQ(resolved(c.tone.symbolColor()), resolved(c.symbolColor));
    EXPECT_EQ(resolved(c.tone.fill()), resolved(c.fill));
    EXPECT_EQ(resolved(c.tone.border()), resolved(c.border));
  }
  EXPECT_EQ(PinBannerTone(PinListStatus::Tone::stale), PinBannerTone::stale);
  EXPECT_EQ(PinBannerTone(PinListStatus::Tone::lost), PinBannerTone::lost);
}

TEST(PinStatusDot, HasAHaloOnlyWhenLiveAndPulsingAndARingOnlyWhenLarge) {
  struct Case {
    PinStatusTone tone;
    PinStatusDot::Size size;
    bool pulsing;
    bool reduceMotion;
    double diameter;
    bool halo;
    bool ring;
  };
  using Size = PinStatusDot::Size;
  const Case cases[] = {
      {PinStatusTone::live, Size::medium, true, false, 7, true, false},
      {PinStatusTone::live, Size::form, true, true, 8, true, false},
      {PinStatusTone::live, Size::large, false, false, 10, false, true},
      {PinStatusTone::neutral, Size::large, true, false, 10, false, true},
      {PinStatusTone::stale, Size::form, true, false, 8, false, false},
      {PinStatusTone::lost, Size::medium, true, true, 7, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tone " << c.tone.value() << " diameter " << c.diameter);
    ui::DeclarativeEnvironment environment;
    environment.reduceMotion = c.reduceMotion;
    const auto dot = PinStatusDot{c.tone, c.size, c.pulsing}.body(environment);
    LaidOutBody laid(dot, ui::Proposal{});
    EXPECT_EQ(laid.root().frame.size, (zelvora::Size{c.diameter, c.diameter}));
    EXPECT_EQ(findNode(dot, PinStatusDot::haloId) != nullptr, c.halo);
    const auto* ring = findNode(dot, PinStatusDot::ringId);
    ASSERT_EQ(ring != nullptr, c.ring);
    if (ring) {
      EXPECT_EQ(ring->lineWidth, 2);
    }
    EXPECT_EQ(resolved(*findNode(dot, PinStatusDot::coreId)->fill), resolved(c.tone.color()));
  }
}

// A host showing one live pulsing dot, with Reduce Motion from the fake appearance.
struct PulsingDot {
  explicit PulsingDot(UiTestEnvironment& test) : test(test) {
    host = test.ui().makeDeclarativeHost(
        [](const ui::DeclarativeEnvironment& environment) {
          return PinStatusDot{PinStatusTone::live, PinStatusDot::Size::large, true}.body(environment);
        },
        100);
  }
  void setReduceMotion(bool on) {
    test.appearance().setReduceMotion(on);
    host->setEnvironment(test.ui().declarativeEnvironment());
    test.runUntilIdle();
  }
  PinStatusDot::Halo halo() const {
    const auto drawn = PinStatusDot::haloPresentation(*host, test.env().now());
    EXPECT_TRUE(drawn.has_value());
    return drawn.value_or(PinStatusDot::Halo{});
  }
  UiTestEnvironment& test;
  std::unique_ptr<ui::DeclarativeHost> host;
};

void expectHalo(const PinStatusDot::Halo& halo, double scale, double opacity) {
  EXPECT_NEAR(halo.scale, scale, 1e-9);
  EXPECT_NEAR(halo.opacity, opacity, 1e-9);
}

TEST(PinStatusDot, ReduceMotionHoldsAStillHaloAndTurningItOffStartsThePulseFromRest) {
  UiTestEnvironment test;
  test.appearance().setReduceMotion(true);
  PulsingDot dot(test);
  expectHalo(dot.halo(), 1.5, 0.7);
  EXPECT_FALSE(dot.host->isAnimating(test.env().now()));

  dot.setReduceMotion(false);
  expectHalo(dot.halo(), 1.15, 0.9);
  test.advance(800ms);
  const auto halfway = dot.halo();
  EXPECT_GT(halfway.scale, 1.15);
  EXPECT_LT(halfway.scale, 1.9);
  test.advance(800ms);
  expectHalo(dot.halo(), 1.9, 0.15);
  test.advance(1600ms);  // autoreversed: back at rest
  expectHalo(dot.halo(), 1.15, 0.9);
  EXPECT_TRUE(dot.host->isAnimating(test.env().now()));

  dot.setReduceMotion(true);
  expectHalo(dot.halo(), 1.5, 0.7);
  EXPECT_FALSE(dot.host->isAnimating(test.env().now()));
}

TEST(PinStatusDot, ADotShownPulsingBreathesFromItsFirstRender) {
  UiTestEnvironment test;
  PulsingDot dot(test);
  expectHalo(dot.halo(), 1.15, 0.9);
  EXPECT_TRUE(dot.host->isAnimating(test.env().now()));
  test.advance(1600ms);
  expectHalo(dot.halo(), 1.9, 0.15);
}

TEST(PinStatusDot, TheHaloNeverChangesTheDotsSize) {
  const auto dot = PinStatusDot{PinStatusTone::live, PinStatusDot::Size::form, true}.body({});
  LaidOutBody laid(dot, ui::Proposal{});
  EXPECT_EQ(laid[PinStatusDot::haloId].frame, laid[PinStatusDot::coreId].frame);
  EXPECT_EQ(laid.root().frame.size, (zelvora::Size{8, 8}));
}

TEST(PinStatusText, LeadsWithADotASymbolOrNothing) {
  struct Case {
    const char* name;
    ViewNode view;
    std::size_t parts;
    double spacing;
    ui::FontSpec font;
    double leadingWidth;
  };
  const Case cases[] = {
      {"text alone", PinStatusText("Paused"), 1, 4, PinFont::body(), 0},
      {"dot", PinStatusText(PinStatusTone::stale, "Paused"), 2, 6, PinFont::callout(), 7},
      {"symbol", PinStatusTextWithSymbol("snowflake", "Paused"), 2, 4, PinFont::callout(), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.view.children.size(), c.parts);
    EXPECT_EQ(c.view.spacing, c.spacing);
    const auto& text = c.view.children.back();
    EXPECT_EQ(text.font, c.font);
    EXPECT_EQ(text.lineLimit, 1);
    EXPECT_TRUE(c.view.fixedWidth);
    if (c.leadingWidth > 0) {
      LaidOutBody laid(c.view, ui::Proposal{});
      EXPECT_EQ(laid.root().children.front().frame.size.width, c.leadingWidth);
    }
  }
  // Offered less than its ideal width, it still takes one line at its ideal width.
  LaidOutBody narrow(PinStatusText(PinStatusTone::live, "A status much longer than its room"), ui::Proposal{40, std::nullopt});
  EXPECT_EQ(narrow.root().children.back().lineCount, 1);
  EXPECT_GT(narrow.root().frame.size.width, 40);
}

TEST(PinStatusLine, WrapsALongTextBesideAFormDot) {
  const std::string text = "The window this pin shows was closed; pick it again to go on";
  LaidOutBody laid(PinStatusLine(PinFormStatus{PinStatusTone::lost, text}), ui::Proposal{120, std::nullopt});
  const auto& line = laid.root();
  ASSERT_EQ(line.children.size(), 2u);
  EXPECT_EQ(line.children.front().frame.size, (zelvora::Size{8, 8}));
  const auto& shown = line.children.back();
  EXPECT_GT(shown.lineCount, 1);
  EXPECT_EQ(shown.displayText, text);  // never cut
  EXPECT_EQ(shown.node->font, PinFont::caption());
  EXPECT_EQ(shown.frame.minX() - line.children.front().frame.maxX(), 6);
  EXPECT_EQ(PinStatusLineWithSymbol("clock", "Every 5 s").children.front().kind, ui::NodeKind::image);
}

TEST(PinBanner, HasTheTonesLookAndAnActionOnlyWhenGiven) {
  const auto plain = PinBanner(PinBannerTone::stale, "Showing the last frame", "The source is hidden.");
  ASSERT_EQ(plain.children.size(), 3u);  // symbol, texts, spacer: no trailing node
  EXPECT_EQ(plain.children.back().kind, ui::NodeKind::spacer);
  EXPECT_EQ(plain.children.front().title, "exclamationmark.circle");
  EXPECT_EQ(plain.children.front().font, PinFont::bannerSymbol());
  EXPECT_EQ(resolved(*plain.background), resolved(PinColor::staleSoft()));
  EXPECT_EQ(resolved(*plain.border), resolved(PinColor::staleStroke()));
  EXPECT_EQ(plain.borderWidth, 0.5);
  EXPECT_EQ(plain.cornerRadius, 10);

  const auto withAction =
      PinBanner(PinBannerTone::info, "Extension", "Install it to pin web pages.", ui::Button("Install", [] {}));
  ASSERT_EQ(withAction.children.size(), 4u);
  EXPECT_EQ(withAction.children.front().title, "info.circle");
  EXPECT_EQ(withAction.children.back().title, "Install");
  LaidOutBody laid(withAction, ui::Proposal{360, std::nullopt});
  EXPECT_EQ(laid.root().children.back().frame.height(), laid.root().contentFrame.height());
}

}  // namespace
}  // namespace zelvora
