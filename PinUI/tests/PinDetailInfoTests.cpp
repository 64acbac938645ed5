#include "PinUI/PinDetailInfo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PinUI/tests/KeyEchoL10n.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using testing::capturePin;
using testing::webPin;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PinDetailInfoTests, formatSizeRoundsHalvesAwayFromZero) {
  const std::pair<Size, std::string_view> cases[] = {
      {{99.5, 0.4}, "100 × 0"},
      {{-2.5, 1.5}, "-3 × 2"},
      {{-0.4, 1234567.49}, "0 × 1234567"},
      {{kInf, -kInf}, "∞ × -∞"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(PinDetailInfo::formatSize(size), text);
}

TEST(PinDetailInfoTests, formatSizeGivesATextForSidesNoIntegerHolds) {
  for (Size size : {Size{kNaN, 1e300}, Size{-1e19, 9.3e18}, Size{kNaN, kNaN}}) {
    const std::string text = PinDetailInfo::formatSize(size);
    EXPECT_NE(text.find(" × "), std::string::npos) << text;
  }
  EXPECT_EQ(PinDetailInfo::formatSize({1e19, 1}), "10000000000000000000 × 1");
}

TEST(PinDetailInfoTests, webPageLabelShowsHostAndPathButNeverTheQuery) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"https://www.example.com/", "example.com"},
      {"https://www.example.com", "example.com"},
      {"https://example.com/docs/intro?lang=en#part", "example.com/docs/intro"},
      {"https://WWW.example.com/a", "WWW.example.com/a"},
      {"https://example.com?q=1", "example.com"},
      {"/tmp/page.html", "/tmp/page.html"},  // no host: unchanged
      {"just words", "just words"},          // does not parse: unchanged
  };
  for (const auto& [address, label] : cases) EXPECT_EQ(PinDetailInfo::webPageLabel(address), label) << address;
}

TEST(PinDetailInfoTests, regionLabelSaysWhatPartOfTheSourceShows) {
  const testing::KeyEchoL10n texts;
  const L10n& l10n = texts.l10n();
  const ElementFingerprint anchor{"AXGroup", {}, {}, {}, {}, {}, Rect{0, 0, 10, 10}, {}, {}};

  PinSpec smallWeb = webPin("https://example.com");
  smallWeb.updateWeb([](WebPinSpec& web) { web.target.initialRectInViewport = Rect{0, 0, 10.2, 5}; });
  PinSpec croppedWeb = webPin("https://example.com");
  croppedWeb.updateWeb([](WebPinSpec& web) {
    web.target.initialRectInViewport = Rect{0, 0, 500, 400};
    web.target.cropOffsetInElement = Rect{3, 4, 120.4, 80.6};
  });
  PinSpec frozen = capturePin();
  frozen.frozen = FrozenSnapshot{Size{640, 480}, Date{}};

  const std::pair<PinSpec, std::string_view> cases[] = {
      {smallWeb, "48 × 36"},
      {croppedWeb, "120 × 81"},
      {frozen, "640 × 480"},
      {capturePin("Notes", "n", "t", TargetSpec::element(anchor)), "pinKind.element"},
      {capturePin("Notes", "n", "t", TargetSpec::anchoredRegion(anchor, Rect{5, 5, 30, 20})), "30 × 20"},
      {capturePin("Notes", "n", "t", TargetSpec::fixedRegion(Rect{1, 2, 300.5, 200})), "301 × 200"},
      {capturePin("Notes", "n", "t", TargetSpec::textAnchored(TextAnchor{"Total", Rect{}}, Rect{0, 0, 90, 12})),
       "90 × 12"},
      {capturePin("Notes", "n", "t", TargetSpec::window()), "pinKind.window"},
  };
  for (const auto& [spec, label] : cases) EXPECT_EQ(PinDetailInfo::regionLabel(spec, l10n), label) << label;
}

TEST(PinDetailInfoTests, sourceWindowLabelFallsBackWhenTheTitleIsBlank) {
  const testing::KeyEchoL10n texts;
  const L10n& l10n = texts.l10n();
  const std::pair<PinSpec, std::string_view> cases[] = {
      {capturePin("Notes", "n", std::string("  Shopping list \n")), "Shopping list"},
      {capturePin("Notes", "n", std::string("   ")), "Notes"},
      {capturePin("Notes", "n", std::nullopt), "Notes"},
      {testing::desktopWidgetPin(std::string(" \t ")), "window.desktopWidget"},
      {testing::desktopWidgetPin(std::string("Calendar")), "Calendar"},
  };
  for (const auto& [spec, label] : cases) EXPECT_EQ(PinDetailInfo::sourceWindowLabel(*spec.capture(), l10n), label);
}

TEST(PinDetailInfoTests, liveStatusLabelReadsLiveOnlyWhenLiveRefreshIsAllowed) {
  const testing::KeyEchoL10n texts;
  const L10n& l10n = texts.l10n();
  const CapabilityTable capturing({{Capability::shareFreeCapture, CapabilityStatus::available()}});
  const auto live = [](PinSpec spec) {
    spec.updateCapture([](CaptureSpec& capture) { capture.refresh = RefreshMode::live; });
    return spec;
  };
  const auto label = [&](const PinSpec& spec, const CapabilityTable& table) {
    return PinDetailInfo::liveStatusLabel(spec, PinOperations(spec.content, table), l10n);
  };
  EXPECT_EQ(label(live(capturePin()), capturing), "pinKind.live");
  EXPECT_EQ(label(capturePin(), capturing), "pinKind.periodic");
  EXPECT_EQ(label(live(capturePin()), CapabilityTable()), "pinKind.periodic");  // no screen recording
  EXPECT_EQ(label(live(testing::desktopWidgetPin()), capturing), "pinKind.periodic");
  EXPECT_EQ(label(webPin("https://example.com"), capturing), "pinKind.webCard");
}

TEST(PinDetailInfoTests, frozenStatusLabelShowsTheFullFrozenTime) {
  const testing::KeyEchoL10n texts;
  const FrozenTimeFormat times("UTC");
  const FrozenSnapshot snapshot{Size{10, 10}, Date::fromSecondsSince1970(1709856060)};  // 2024-03-08 00:01 UTC
  EXPECT_EQ(PinDetailInfo::frozenStatusLabel(snapshot, texts.l10n(), times), "freeze.frozenAt(03-08 00:01)");
}

}  // namespace
}  // namespace zelvora
