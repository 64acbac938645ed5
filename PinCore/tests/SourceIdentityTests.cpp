#include "PinCore/SourceIdentity.hpp"

#include <gtest/gtest.h>

#include "PinCore/AppWindow.hpp"
#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

AppWindow window(std::uint32_t id, std::optional<std::string> bundleID, std::string appName,
                 std::optional<std::string> title, Size size) {
  return AppWindow(id, 100, std::move(bundleID), std::move(appName), std::move(title),
                   Rect(Point{50, 60}, size), true);
}

const SourceIdentity kEditor{"com.example.editor", "Editor", "notes.txt", Size{800, 600}, 42};

TEST(SourceIdentityTests, scoresWindowsByOwnerNumberTitleAndSize) {
  struct Case {
    const char* name;
    SourceIdentity source;
    AppWindow candidate;
    double score;
  };
  const SourceIdentity untitled{"com.example.editor", "Editor", std::nullopt, Size{800, 600}, 42};
  const SourceIdentity renumbered{"com.example.editor", "Editor", "notes", Size{800, 600}, 7};
  const SourceIdentity emptyTitle{"com.example.editor", "Editor", "", Size{800, 600}, std::nullopt};
  const Case cases[] = {
      {"full match", kEditor, window(42, "com.example.editor", "Editor", "notes.txt", {800, 600}), 1.0},
      {"bundle ids decide, names are not compared", kEditor,
       window(42, "com.example.editor", "Other Name", "notes.txt", {800, 600}), 1.0},
      {"different bundle ids", kEditor, window(42, "com.example.viewer", "Editor", "notes.txt", {800, 600}), 0.0},
      {"window without bundle id compares names", kEditor, window(42, std::nullopt, "Editor", "x", {800, 600}),
       0.6},
      {"window without bundle id, other name", kEditor,
       window(42, std::nullopt, "Viewer", "notes.txt", {800, 600}), 0.0},
      {"title prefix, other number, wider", renumbered,
       window(9, "com.example.editor", "Editor", "notes.txt", {1000, 600}), 0.36},
      {"equal title, other number, wider", kEditor,
       window(9, "com.example.editor", "Editor", "notes.txt", {1000, 600}), 0.56},
      {"same number, no titles, wider", untitled, window(42, "com.example.editor", "Editor", std::nullopt, {1000, 600}),
       0.56},
      {"two empty titles are equal", emptyTitle, window(1, "com.example.editor", "Editor", "", {800, 600}), 0.6},
      {"an empty title is nobody's prefix", emptyTitle,
       window(1, "com.example.editor", "Editor", "notes", {800, 600}), 0.2},
      {"canonically equal titles", SourceIdentity{std::nullopt, "Editor", "caf\u00e9", {800, 600}, std::nullopt},
       window(1, std::nullopt, "Editor", "cafe\u0301", {800, 600}), 0.6},
  };
  for (const Case& test : cases) {
    EXPECT_NEAR(test.source.matchScore(test.candidate), test.score, 1e-9) << test.name;
  }
}

TEST(SourceIdentityTests, bestMatchTakesTheHighestQualifyingScoreAndTheFirstOfEqualOnes) {
  const AppWindow weak = window(9, "com.example.editor", "Editor", "notes", {1000, 600});        // 0.36
  const AppWindow first = window(9, "com.example.editor", "Editor", "notes.txt", {1000, 600});  // 0.56
  const AppWindow second = window(8, "com.example.editor", "Editor", "notes.txt", {1000, 600});  // 0.56
  const AppWindow best = window(42, "com.example.editor", "Editor", "notes.txt", {800, 600});    // 1.0

  EXPECT_EQ(kEditor.bestMatch(std::vector{weak, first, second}), first);
  EXPECT_EQ(kEditor.bestMatch(std::vector{weak, first, best, second}), best);
  EXPECT_EQ(kEditor.bestMatch(std::vector{weak}), std::nullopt);
  EXPECT_EQ(kEditor.bestMatch(std::vector<AppWindow>{}), std::nullopt);
}

TEST(SourceIdentityTests, theThresholdItselfQualifies) {
  // Same number and nothing else known but an equal size: 0.4 + 0.2 * 0.5 = 0.5.
  const SourceIdentity source{std::nullopt, "Editor", std::nullopt, Size{100, 50}, 42};
  const AppWindow atThreshold = window(42, std::nullopt, "Editor", std::nullopt, {50, 50});
  EXPECT_DOUBLE_EQ(source.matchScore(atThreshold), 0.5);
  EXPECT_EQ(source.bestMatch(std::vector{atThreshold}), atThreshold);
}

TEST(SourceIdentityTests, isMadeFromAWindowAndKnowsDesktopWidgets) {
  const AppWindow widget(5, 1, std::string("com.apple.notificationcenterui"), "Widgets", std::nullopt,
                         Rect(0, 0, 320, 160), true);
  const SourceIdentity fromWidget(widget);
  EXPECT_EQ(fromWidget, (SourceIdentity{"com.apple.notificationcenterui", "Widgets", std::nullopt, {320, 160}, 5}));
  EXPECT_TRUE(fromWidget.isDesktopWidget());
  EXPECT_FALSE((SourceIdentity{std::nullopt, "Widgets", std::nullopt, {1, 1}, std::nullopt}.isDesktopWidget()));
}

TEST(SourceIdentityTests, storedFormLeavesOutEmptyFieldsAndRoundTrips) {
  const SourceIdentity bare{std::nullopt, "Editor", std::nullopt, Size{800, 600}, std::nullopt};
  EXPECT_EQ(encode(bare).value(), json::parse(R"({"appName": "Editor", "windowSize": [800, 600]})"));
  EXPECT_EQ(decode<SourceIdentity>(encode(bare).value()).value(), bare);
  EXPECT_EQ(encode(kEditor).value(), json::parse(R"({"bundleID": "com.example.editor", "appName": "Editor",
      "windowTitle": "notes.txt", "windowSize": [800, 600], "lastWindowID": 42})"));
  EXPECT_EQ(decode<SourceIdentity>(encode(kEditor).value()).value(), kEditor);
  const SourceIdentity highestNumber{std::nullopt, "Editor", std::nullopt, Size{1, 1}, 4294967295u};
  EXPECT_EQ(decode<SourceIdentity>(encode(highestNumber).value()).value(), highestNumber);
}

TEST(SourceIdentityTests, malformedStoredFormsFail) {
  for (const char* text : {
           R"({"windowSize": [800, 600]})",                                        // no appName
           R"({"appName": "Editor"})",                                             // no windowSize
           R"({"appName": null, "windowSize": [800, 600]})",                       // null appName
           R"({"appName": "Editor", "windowSize": [800]})",                        // short size
           R"({"appName": "Editor", "windowSize": [1, 1], "lastWindowID": 4294967296})",
           R"({"appName": "Editor", "windowSize": [1, 1], "lastWindowID": -1})",
           R"({"appName": "Editor", "windowSize": [1, 1], "bundleID": 5})",
       }) {
    EXPECT_FALSE(decodeText<SourceIdentity>(text)) << text;
  }
}

}  // namespace
}  // namespace zelvora
