// Scoped views (content made at render time with a state object kept per identity), pop-up
// pickers over menu lines, and monitors that run ahead of those already installed.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

struct Counter {
  explicit Counter(int serial) : serial(serial) {}
  int serial;
  int renders = 0;
};

PickerItem line(std::string title, bool enabled = true) { return {std::move(title), false, enabled, {}}; }

}  // namespace

TEST(ScopedViews, KeepTheirStateAtTheirIdentityAndLoseItWhenTheyGo) {
  UiTestEnvironment test;
  Observed<bool> shown(test.ui().observation(), true);
  Observed<bool> disabled(test.ui().observation(), false);
  Observed<int> tick(test.ui().observation(), 0);
  int made = 0;
  std::vector<std::weak_ptr<Counter>> states;
  std::vector<bool> enabled;
  auto scoped = [&] {
    return Scoped([&](NodeScope& scope) {
      auto counter = scope.state<Counter>([&] { return std::make_shared<Counter>(++made); });
      if (states.empty() || states.back().lock() != counter) states.push_back(counter);
      ++counter->renders;
      enabled.push_back(scope.isEnabled());
      (void)tick.get();
      return Text("count " + std::to_string(counter->serial)).withId("text");
    });
  };
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        std::vector<ViewNode> children;
        if (shown.get()) children.push_back(scoped().withId("scoped"));
        return VStack({VStack(std::move(children)).withDisabled(disabled.get())});
      },
      200);
  EXPECT_EQ(host->layout().find("text")->displayText, "count 1");

  tick.set(1);
  disabled.set(true);
  test.runUntilIdle();
  EXPECT_EQ(made, 1) << "made once while it stays";
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].lock()->renders, 2) << "reads in its content render it again";
  EXPECT_EQ(enabled, (std::vector<bool>{true, false})) << "it knows a disabled ancestor";

  shown.set(false);
  test.runUntilIdle();
  EXPECT_TRUE(states[0].expired()) << "dropped when its node goes";
  shown.set(true);
  test.runUntilIdle();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(host->layout().find("text")->displayText, "count 2");
}

TEST(PopUpPickers, AreAsWideAsTheirWidestTitleAndOfferOnlyEnabledTitles) {
  UiTestEnvironment test;
  std::vector<std::size_t> chosen;
  const std::vector<PickerItem> items{line("Off"), PickerItem::separator(), line("Every 5 minutes"), line("Hourly", false)};
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return HStack({PopUpPicker(items, 0, [&](std::size_t index) { chosen.push_back(index); }).withId("wide"),
                       PopUpPicker(items, 2, {}).withId("narrow").withFrame({60, 22}), Spacer()});
      },
      500);
  const FontSpec font{13};
  const double chrome = popUpChromeWidth(test.measurer(), font);
  EXPECT_DOUBLE_EQ(chrome, 32) << "without the toolkit's word, the layout's bezel and arrows";
  const auto& wide = *host->layout().find("wide");
  EXPECT_DOUBLE_EQ(wide.frame.size.width, std::ceil(test.measurer().size("Every 5 minutes", font).width) + chrome);
  EXPECT_EQ(wide.displayText, "Off");
  const auto& narrow = *host->layout().find("narrow");
  EXPECT_DOUBLE_EQ(narrow.contentFrame.size.width, 60) << "offered less, it narrows";
  EXPECT_NE(narrow.displayText, "Every 5 minutes") << "and cuts its title";

  struct Case {
    std::size_t index;
    bool taken;
  };
  for (const auto& c : {Case{2, true}, Case{1, false}, Case{3, false}, Case{4, false}, Case{0, true}}) {
    EXPECT_EQ(host->choose("wide", c.index), c.taken) << c.index;
  }
  EXPECT_EQ(chosen, (std::vector<std::size_t>{2, 0}));
}

TEST(EventRouting, AMonitorAddedAheadRunsBeforeThoseAlreadyThere) {
  UiTestEnvironment test;
  std::vector<std::string> seen;
  const auto watching = [&](std::string name, bool swallows) {
    return [&seen, name, swallows](const Event&) {
      seen.push_back(name);
      return swallows ? MonitorAnswer::swallow() : MonitorAnswer::deliver();
    };
  };
  const auto keys = eventMask(EventType::keyDown);
  auto first = test.ui().events().addLocalMonitor(keys, watching("first", false));
  auto ahead = test.ui().events().addLocalMonitor(keys, watching("ahead", false), EventRouter::MonitorPlace::ahead);
  auto last = test.ui().events().addLocalMonitor(keys, watching("last", false));
  test.pressKey(40);
  EXPECT_EQ(seen, (std::vector<std::string>{"ahead", "first", "last"}));

  seen.clear();
  auto aheadAgain = test.ui().events().addLocalMonitor(keys, watching("ahead again", true), EventRouter::MonitorPlace::ahead);
  EXPECT_TRUE(test.pressKey(40));
  EXPECT_EQ(seen, std::vector<std::string>{"ahead again"}) << "the latest added ahead goes first";
}
