#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/ElementRoleLabel.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

using namespace std::chrono;

// The moment year-month-day hour:minute in UTC.
Date utc(int y, unsigned m, unsigned d, int hour, int minute) {
  const sys_days midnight = year{y} / month{m} / day{d};
  const auto seconds = duration_cast<std::chrono::seconds>(midnight.time_since_epoch()).count() + hour * 3600 + minute * 60;
  return Date::fromSecondsSince1970(static_cast<double>(seconds));
}

TEST(ElementRoleLabelTests, knownRolesAreLocalisedAndOthersLoseTheirPrefix) {
  testing::TemporaryBundle bundle;
  bundle.addLanguage("en", {{"elementRole.textField", "Text Field"},
                            {"elementRole.button", "Button"},
                            {"picker.wholeWindow", "Whole Window"}});
  const L10n l10n(bundle.path(), testing::preferring("en"), nullptr);

  const std::vector<std::pair<const char*, const char*>> cases = {
      {"AXButton", "Button"},          {"AXTextArea", "Text Field"},    {"AXTextField", "Text Field"},
      {"AXWindow", "Whole Window"},    {"AXPopUpButton", "PopUpButton"}, {"AXSlider", "Slider"},
      {"axbutton", "axbutton"},        {"Custom", "Custom"},             {"AX", ""},
      {"", ""},                        {"AXGroup", "elementRole.group"},
  };
  for (const auto& [role, label] : cases) {
    EXPECT_EQ(ElementRoleLabel::title(role, l10n), label) << role;
  }
}

TEST(FrozenTimeFormatTests, writesMonthDayAndTwentyFourHourTime) {
  const FrozenTimeFormat utcFormat("UTC");
  EXPECT_EQ(utcFormat.full(utc(2026, 3, 8, 0, 1)), "03-08 00:01");
  EXPECT_EQ(utcFormat.full(utc(2026, 12, 31, 23, 59)), "12-31 23:59");
  EXPECT_EQ(utcFormat.timeOnly(utc(2026, 3, 8, 13, 5)), "13:05");

  const FrozenTimeFormat shanghai("Asia/Shanghai");
  EXPECT_EQ(shanghai.full(utc(2026, 3, 7, 16, 1)), "03-08 00:01");
}

TEST(FrozenTimeFormatTests, compactShowsTheTimeOnlyOnTheReferenceDay) {
  const FrozenTimeFormat format("UTC");
  struct Case {
    Date date;
    Date reference;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {utc(2026, 3, 8, 23, 59), utc(2026, 3, 8, 0, 0), "23:59"},
      {utc(2026, 3, 8, 0, 0), utc(2026, 3, 8, 23, 59), "00:00"},
      {utc(2026, 3, 8, 0, 1), utc(2026, 3, 7, 23, 59), "03-08 00:01"},
      {utc(2025, 3, 8, 10, 0), utc(2026, 3, 8, 10, 0), "03-08 10:00"},
  };
  for (const auto& [date, reference, expected] : cases) {
    EXPECT_EQ(format.compact(date, reference), expected);
  }
  // The day is the day of the formatter's time zone.
  const FrozenTimeFormat shanghai("Asia/Shanghai");
  EXPECT_EQ(shanghai.compact(utc(2026, 3, 7, 16, 1), utc(2026, 3, 7, 15, 0)), "03-08 00:01");
}

}  // namespace
}  // namespace zelvora
