#include "PinCore/ChangeWatching.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

TEST(ChangeWatchingTests, alertsRoundTripThroughTheirOneKeyObjects) {
  const std::pair<ChangeAlert, json> cases[] = {
      {ChangeAlert::off(), json::parse(R"({"off": {}})")},
      {ChangeAlert::onChange(), json::parse(R"({"onChange": {}})")},
      {ChangeAlert::onSettle(10), json::parse(R"({"onSettle": {"seconds": 10}})")},
      {ChangeAlert::onSettle(-3), json::parse(R"({"onSettle": {"seconds": -3}})")},
  };
  for (const auto& [alert, stored] : cases) {
    EXPECT_EQ(encode(alert).value(), stored) << stored;
    EXPECT_EQ(decode<ChangeAlert>(stored).value(), alert) << stored;
  }
}

TEST(ChangeWatchingTests, alertReadingIgnoresUnknownKeysAndPayloadOfCasesWithoutOne) {
  EXPECT_EQ(decodeText<ChangeAlert>(R"({"onChange": {"seconds": 10}})").value(), ChangeAlert::onChange());
  EXPECT_EQ(decodeText<ChangeAlert>(R"({"off": {}, "later": 1})").value(), ChangeAlert::off());
}

TEST(ChangeWatchingTests, malformedAlertsFail) {
  struct Case {
    const char* text;
    DecodingErrorKind kind;
  };
  const Case cases[] = {
      {R"({"onSettle": {}})", DecodingErrorKind::keyNotFound},
      {R"({"onSettle": {"seconds": "10"}})", DecodingErrorKind::typeMismatch},
      {R"({"onSettle": {"seconds": 1.5}})", DecodingErrorKind::dataCorrupted},
      {R"({"onSettle": null})", DecodingErrorKind::valueNotFound},
      {R"({"off": {}, "onChange": {}})", DecodingErrorKind::typeMismatch},
      {R"({})", DecodingErrorKind::typeMismatch},
      {R"("off")", DecodingErrorKind::typeMismatch},
  };
  for (const Case& test : cases) {
    const auto result = decodeText<ChangeAlert>(test.text);
    ASSERT_FALSE(result) << test.text;
    EXPECT_EQ(result.error().kind, test.kind) << test.text;
  }
  const auto twoCases = decodeText<ChangeAlert>(R"({"off": {}, "onChange": {}})");
  EXPECT_EQ(twoCases.error().description, kInvalidNumberOfKeys);
}

TEST(ChangeWatchingTests, refreshModeIsExactlyPeriodicOrLive) {
  EXPECT_EQ(refreshModeFromRawValue("periodic"), RefreshMode::periodic);
  EXPECT_EQ(refreshModeFromRawValue("live"), RefreshMode::live);
  EXPECT_EQ(encode(RefreshMode::live).value(), json("live"));
  for (const char* text : {R"("Live")", R"("LIVE")", R"("")", R"("stream")"}) {
    const auto result = decodeText<RefreshMode>(text);
    ASSERT_FALSE(result) << text;
    EXPECT_EQ(result.error().kind, DecodingErrorKind::dataCorrupted) << text;
  }
}

TEST(ChangeWatchingTests, valuesAreEqualByCaseAndSeconds) {
  EXPECT_NE(ChangeAlert::onSettle(5), ChangeAlert::onSettle(10));
  EXPECT_NE(ChangeAlert::off(), ChangeAlert::onChange());
  EXPECT_EQ(PinActivity::settled(5), PinActivity::settled(5));
  EXPECT_NE(PinActivity::settled(5), PinActivity::changed());
  const std::unordered_set<ChangeAlert> alerts{ChangeAlert::onSettle(5), ChangeAlert::onSettle(5), ChangeAlert::off()};
  EXPECT_EQ(alerts.size(), 2u);
}

TEST(ChangeWatchingTests, textAnchorsRoundTripAndNeedBothKeys) {
  const TextAnchor anchor{"Total", Rect(10, 20, 300, 200)};
  const json stored = json::parse(R"({"text": "Total", "rect": [[10, 20], [300, 200]]})");
  EXPECT_EQ(encode(anchor).value(), stored);
  EXPECT_EQ(decode<TextAnchor>(stored).value(), anchor);
  EXPECT_EQ(decodeText<TextAnchor>(R"({"text": "Total"})").error().kind, DecodingErrorKind::keyNotFound);
  EXPECT_EQ(decodeText<TextAnchor>(R"({"rect": [[0, 0], [1, 1]]})").error().kind, DecodingErrorKind::keyNotFound);
}

TEST(ChangeWatchingTests, anchorTextsCompareByCanonicalEquivalence) {
  const TextAnchor precomposed{"caf\u00e9", Rect(0, 0, 10, 10)};
  const TextAnchor decomposed{"cafe\u0301", Rect(0, 0, 10, 10)};
  EXPECT_EQ(precomposed, decomposed);
  EXPECT_EQ(std::hash<TextAnchor>()(precomposed), std::hash<TextAnchor>()(decomposed));
  // Rectangles are equal when their standardised forms are, and hash alike then.
  const TextAnchor flipped{"cafe", Rect(10, 10, -10, -10)};
  const TextAnchor standard{"cafe", Rect(0, 0, 10, 10)};
  EXPECT_EQ(flipped, standard);
  EXPECT_EQ(std::hash<TextAnchor>()(flipped), std::hash<TextAnchor>()(standard));
}

}  // namespace
}  // namespace zelvora
