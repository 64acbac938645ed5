#include "PinEngine/TextAnchoring.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvora {
namespace {

using Parsed = TextAnchoring::ParsedText;

RecognizedText line(std::string text, double x, double y, double w = 120, double h = 16) {
  return RecognizedText{std::move(text), Rect(x, y, w, h)};
}

TEST(TextAnchoringParse, LowerCasesDropsWhiteSpaceAndPeelsEllipses) {
  const std::vector<std::pair<std::string, Parsed>> cases = {
      {"Hello World.", {"helloworld.", false}},
      {"Hello...", {"hello", true}},
      {"Hello…", {"hello", true}},
      {"Loading…", {"loading", true}},
      {"Wait..", {"wait", true}},
      {"Done。", {"done。", false}},
      {"Items ⋯", {"items", true}},
      {"Next ‥", {"next", true}},
      {"a · b", {"a·b", false}},
      {"。", {"。", false}},
      {"...", {"", true}},
      {"", {"", false}},
      {"Tab\tand\nline\u00A0break\u3000wide", {"tabandlinebreakwide", false}},
      {"ÉCOLE", {"école", false}},
      // A decomposed accent reads as the composed character.
      {"Cafe\u0301", {"caf\u00E9", false}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TextAnchoring::parse(text), expected);
  }
}

TEST(TextAnchoringSimilarity, CountsEditsOverCharacters) {
  EXPECT_DOUBLE_EQ(TextAnchoring::similarity("kitten", "sitting"), 1.0 - 3.0 / 7.0);
  EXPECT_DOUBLE_EQ(TextAnchoring::similarity("abc", "abc"), 1.0);
  // One CJK character and one emoji with a skin tone are one character each.
  EXPECT_DOUBLE_EQ(TextAnchoring::similarity("会议", "会话"), 0.5);
  EXPECT_DOUBLE_EQ(TextAnchoring::similarity("a\U0001F44D\U0001F3FD", "ab"), 0.5);
}

TEST(TextAnchoringMatches, AllowsForTruncationAndNoise) {
  struct Case {
    const char* candidate;
    const char* anchor;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"Meeting notes for Monday", "Meeting notes", true},   // contains the anchor
      {"Meeting notes", "Meeting notes for Monday", false},  // 12 of 21 characters, too dissimilar
      {"Quarterly report…", "Quarterly report for Q3", true},
      {"Quarterly report for Q3", "Quarterly report…", true},
      {"Quarterly review…", "Quarterly report for Q3", false},
      {"Q…", "Quarterly report", false},  // a truncated side of one character
      {"", "Anything", false},
      {"...", "Anything", false},
      {"Project plan", "Project plans", true},                   // 11 of 12 characters, contained
      {"Shipping update today", "Shipping updote today", true},  // one misread character
      {"Shipping update", "Billing summary", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.candidate) + " / " + c.anchor);
    EXPECT_EQ(TextAnchoring::matches(c.candidate, c.anchor), c.expected);
  }
}

TEST(TextAnchoringPick, NeverChoosesVolatileText) {
  const Rect region(0, 0, 400, 300);
  for (const char* text : {"12:30", "2024/05/01", "2024年5月1日", "+3.5%", "[3条] 新消息", "a1b2c3", "FFA07A",
                           "昨天 下午", "Sent at 9:41 pm", "12月25日 聚会", "1,234.50", "x"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TextAnchoring::pick({line(text, 10, 10)}, region).has_value());
  }
  const auto chosen = TextAnchoring::pick({line("12:30", 10, 10), line("Weekly report", 10, 40)}, region);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->text, "Weekly report");
}

TEST(TextAnchoringPick, RequiresALineUniqueInItsColumn) {
  const Rect region(0, 0, 400, 300);
  EXPECT_FALSE(TextAnchoring::pick({line("Inbox", 10, 10), line("Inbox", 20, 60)}, region).has_value());
  const auto apart = TextAnchoring::pick({line("Inbox", 10, 60), line("Inbox", 210, 10)}, region);
  ASSERT_TRUE(apart.has_value());
  EXPECT_EQ(apart->rect, Rect(210, 10, 120, 16));  // both qualify; the higher one scores more
  // A similar line outside the region still counts against it.
  EXPECT_FALSE(TextAnchoring::pick({line("Inbox", 10, 10), line("Inbox", 10, 500)}, region).has_value());
}

TEST(TextAnchoringPick, ScoresTallModerateLinesNearTheTop) {
  const Rect region(0, 100, 400, 300);
  // Outside the region grown by 2 points: nothing.
  EXPECT_FALSE(TextAnchoring::pick({line("Heading", 10, 80), line("Footer text", 10, 390, 100, 16)}, region));
  // Within the 2-point margin: chosen.
  EXPECT_TRUE(TextAnchoring::pick({line("Heading", -2, 98, 100, 20)}, region));

  const auto taller =
      TextAnchoring::pick({line("Small print", 10, 110, 120, 10), line("Title", 10, 150, 120, 30)}, region);
  ASSERT_TRUE(taller.has_value());
  EXPECT_EQ(taller->text, "Title");

  const auto notTruncated =
      TextAnchoring::pick({line("Status of the build…", 10, 110), line("Status overview", 200, 110)}, region);
  ASSERT_TRUE(notTruncated.has_value());
  EXPECT_EQ(notTruncated->text, "Status overview");

  // Equal scores: the earlier line wins; the text comes back untrimmed.
  const auto earliest = TextAnchoring::pick({line("  Alpha ", 10, 110), line("Gamma ab", 200, 110)}, region);
  ASSERT_TRUE(earliest.has_value());
  EXPECT_EQ(earliest->text, "  Alpha ");
}

TEST(TextAnchoringLocate, FindsTheLineAgainInItsColumn) {
  const TextAnchor anchor{"Release notes", Rect(10, 100, 120, 16)};
  // Same text twice in the column: the nearer one; at equal distances the earlier one.
  EXPECT_EQ(TextAnchoring::locate(anchor, Rect(10, 100, 120, 16),
                                  {line("Release notes", 12, 40), line("Release notes", 12, 130)}),
            Rect(12, 130, 120, 16));
  EXPECT_EQ(TextAnchoring::locate(anchor, Rect(10, 100, 120, 16),
                                  {line("Release notes", 12, 70), line("Release notes", 12, 130)}),
            Rect(12, 70, 120, 16));
  // The exact text wins over a nearer similar one.
  EXPECT_EQ(TextAnchoring::locate(anchor, Rect(10, 100, 120, 16),
                                  {line("Release notes 2", 12, 100), line("RELEASE  NOTES", 12, 300)}),
            Rect(12, 300, 120, 16));
  // Without the exact text, a matching line serves.
  EXPECT_EQ(TextAnchoring::locate(anchor, Rect(10, 100, 120, 16), {line("Release notes for 5.2", 12, 160)}),
            Rect(12, 160, 120, 16));
  // 40 points or more to the side is another column.
  EXPECT_FALSE(TextAnchoring::locate(anchor, Rect(10, 100, 120, 16), {line("Release notes", 50, 100)}));
  EXPECT_TRUE(TextAnchoring::locate(anchor, Rect(10, 100, 120, 16), {line("Release notes", 49.5, 100)}));
}

TEST(TextAnchoringTexts, ListsCoresOfLinesCentredInTheRectInReadingOrder) {
  const std::vector<RecognizedText> lines = {line("Third", 10, 60, 50, 10), line("Second B", 80, 30, 50, 10),
                                             line("First…", 10, 10, 50, 10), line("Second A", 10, 30, 50, 10),
                                             line("Outside", 10, 195, 50, 10)};
  const std::vector<std::string> expected = {"first", "seconda", "secondb", "third"};
  EXPECT_EQ(TextAnchoring::texts(Rect(0, 0, 200, 200), lines), expected);
}

TEST(TextAnchoringSameContent, ToleratesSmallDifferences) {
  const std::string hundred(100, 'a');
  std::string oneOff = hundred;
  oneOff[50] = 'b';
  EXPECT_TRUE(TextAnchoring::sameContent({}, {}));
  EXPECT_FALSE(TextAnchoring::sameContent({}, {"x"}));
  EXPECT_TRUE(TextAnchoring::sameContent({hundred}, {oneOff}));
  EXPECT_FALSE(TextAnchoring::sameContent({"inbox", "drafts"}, {"inbox", "sent"}));
  // The line breaks between lines count: the same characters split differently are not equal.
  EXPECT_FALSE(TextAnchoring::sameContent({"ab", "cd"}, {"abcd"}));
}

}  // namespace
}  // namespace zelvora
