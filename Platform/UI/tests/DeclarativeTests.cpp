#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Runtime/Sleep.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

TEST(Observation, EveryWriteNotifiesEqualValuesIncludedAndTrackingIsOneShot) {
  ObservationCenter center;
  std::vector<int> hookSaw;
  Observed<int> count(center, 1, [&](int& value) { hookSaw.push_back(value); });
  int changes = 0;
  auto tracking = center.withObservationTracking([&] { (void)count.get(); }, [&] { ++changes; });
  count.set(1);
  EXPECT_EQ(changes, 1) << "an equal value notifies too";
  count.set(2);
  EXPECT_EQ(changes, 1) << "tracking is one-shot";
  auto again = center.withObservationTracking([&] { (void)count.get(); }, [&] { ++changes; });
  count.modify([](int& value) { value += 1; });
  EXPECT_EQ(changes, 2) << "in-place changes notify";
  EXPECT_EQ(hookSaw, (std::vector<int>{1, 2, 3})) << "the setter hook runs inside every write";
  auto dropped = center.withObservationTracking([&] { (void)count.get(); }, [&] { ++changes; });
  dropped.reset();
  count.set(9);
  EXPECT_EQ(changes, 2) << "a dropped tracking is never told";
}

TEST(DeclarativeHost, RendersOncePerTurnAfterSeveralWrites) {
  UiTestEnvironment test;
  Observed<std::string> title(test.ui().observation(), "One");
  auto host = test.ui().makeDeclarativeHost([&](const DeclarativeEnvironment&) { return Text(title.get()); }, 400);
  EXPECT_EQ(host->renderCount(), 1);
  title.set("Two");
  title.set("Three");
  title.set("Three");
  EXPECT_EQ(host->renderCount(), 1) << "never inside the write";
  test.runUntilIdle();
  EXPECT_EQ(host->renderCount(), 2);
  EXPECT_EQ(host->tree().title, "Three");
  test.runUntilIdle();
  EXPECT_EQ(host->renderCount(), 2);
}

TEST(DeclarativeHost, OnChangeSkipsTheInitialValueAndAppearanceIsToldOnce) {
  UiTestEnvironment test;
  Observed<int> value(test.ui().observation(), 0);
  Observed<bool> shown(test.ui().observation(), true);
  std::vector<std::string> log;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        std::vector<ViewNode> rows;
        if (shown.get()) {
          rows.push_back(Text("row " + std::to_string(value.get()))
                             .withId("row")
                             .withOnAppear([&] { log.push_back("appear"); })
                             .withOnDisappear([&] { log.push_back("disappear"); })
                             .withOnChange(std::to_string(value.get()), [&] { log.push_back("changed"); }));
        }
        return VStack(std::move(rows));
      },
      400);
  EXPECT_EQ(log, (std::vector<std::string>{"appear"}));
  value.set(0);
  test.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"appear"})) << "the same value is no change";
  value.set(5);
  test.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"appear", "changed"}));
  shown.set(false);
  test.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"appear", "changed", "disappear"}));
}

TEST(DeclarativeHost, ANewIdResetsADraft) {
  UiTestEnvironment test;
  Observed<std::string> pinName(test.ui().observation(), "Pin A");
  Observed<int> other(test.ui().observation(), 0);
  std::string submitted;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        (void)other.get();
        return VStack({TextField("Name", pinName.get(), [&](const std::string& text) { submitted = text; })
                           .withId("name-" + pinName.get())});
      },
      400);
  const std::string field = "name-Pin A";
  ASSERT_TRUE(host->type(field, "Renamed"));
  other.set(1);
  test.runUntilIdle();
  EXPECT_EQ(host->draft(field), "Renamed") << "the draft survives a render with the same id";
  ASSERT_TRUE(host->submit(field));
  EXPECT_EQ(submitted, "Renamed");
  pinName.set("Pin B");
  test.runUntilIdle();
  EXPECT_EQ(host->draft("name-Pin B"), "Pin B") << "a new id starts from the value again";
}

TEST(DeclarativeHost, ATaskIsCancelledWithItsNodeAndRestartedWhenItsIdChanges) {
  UiTestEnvironment test;
  Observed<bool> shown(test.ui().observation(), true);
  Observed<std::string> taskId(test.ui().observation(), "a");
  std::vector<std::string> log;
  auto& env = test.env();
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        std::vector<ViewNode> rows;
        const auto id = taskId.get();
        if (shown.get()) {
          rows.push_back(Text("loader").withTask(id, [&env, &log, id]() -> runtime::Async<void> {
            log.push_back("start " + id);
            const auto result = co_await runtime::sleep(env, 10s);
            log.push_back((result == runtime::SleepResult::cancelled ? "cancelled " : "done ") + id);
          }));
        }
        return VStack(std::move(rows));
      },
      400);
  test.runUntilIdle();
  taskId.set("b");
  test.runUntilIdle();
  shown.set(false);
  test.runUntilIdle();
  test.advance(20s);
  // Cancelling is delivered on the task's executor, so the new task may start first.
  EXPECT_THAT(log, ::testing::UnorderedElementsAre("start a", "cancelled a", "start b", "cancelled b"));
}

TEST(DeclarativeHost, ViewThatFitsChoosesTheFirstAlternativeThatFitsTheMeasuredWidth) {
  UiTestEnvironment test;
  const auto body = [](const DeclarativeEnvironment&) {
    // 13 pt text: 7.15 pt a character.
    return ViewThatFits({Text("Refresh every five seconds"), Text("Every 5 s"), Text("5s")});
  };
  struct Case {
    double width;
    std::string chosen;
  };
  for (const auto& [width, chosen] :
       {Case{400, "Refresh every five seconds"}, Case{100, "Every 5 s"}, Case{30, "5s"}, Case{5, "5s"}}) {
    auto host = test.ui().makeDeclarativeHost(body, width);
    ASSERT_EQ(host->tree().children.size(), 1u);
    EXPECT_EQ(host->tree().children.front().title, chosen) << width;
  }
}

TEST(DeclarativeHost, ControlsReportTheUsersChangeAndDisabledOnesDoNot) {
  UiTestEnvironment test;
  Observed<bool> on(test.ui().observation(), false);
  int taps = 0;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return VStack({Toggle("Keep on top", on.get(), [&](bool value) { on.set(value); }),
                       Button("Close", [&] { ++taps; }),
                       VStack({Button("Freeze", [&] { ++taps; })}).withDisabled(true)});
      },
      400);
  EXPECT_TRUE(host->toggle("Keep on top"));
  test.runUntilIdle();
  EXPECT_EQ(host->find("Keep on top")->isOn, true);
  EXPECT_TRUE(host->tap("Close"));
  EXPECT_FALSE(host->tap("Freeze")) << "inside a disabled stack";
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(host->tap("Missing"));
}

TEST(DeclarativeHost, AnimationOnChangeIsRecordedWhenItsValueChanges) {
  UiTestEnvironment test;
  Observed<bool> hovered(test.ui().observation(), false);
  const DeclarativeAnimation fast{CubicBezier::easeOut(), 0.15};
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        return Text("x").withId("close").withAnimation(fast, hovered.get() ? "1" : "0");
      },
      400);
  EXPECT_TRUE(host->takeStartedAnimations().empty());
  hovered.set(true);
  test.runUntilIdle();
  const auto started = host->takeStartedAnimations();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started.front().second, fast);
}

TEST(DeclarativeHost, TheBackendHearsEachRenderWithWhatCameAndWent) {
  UiTestEnvironment test;
  Observed<bool> extra(test.ui().observation(), false);
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        std::vector<ViewNode> rows{Text("always").withId("a")};
        if (extra.get()) rows.push_back(Text("sometimes").withId("b"));
        return VStack(std::move(rows));
      },
      400);
  std::vector<RenderDiff> diffs;
  host->setOnRender([&](const ViewNode&, const RenderDiff& diff) { diffs.push_back(diff); });
  ASSERT_EQ(diffs.size(), 1u);
  EXPECT_EQ(diffs[0].appeared, (std::vector<std::string>{"", "/#a"}));
  extra.set(true);
  test.runUntilIdle();
  extra.set(false);
  test.runUntilIdle();
  ASSERT_EQ(diffs.size(), 3u);
  EXPECT_EQ(diffs[1].appeared, std::vector<std::string>{"/#b"});
  EXPECT_EQ(diffs[1].kept, (std::vector<std::string>{"", "/#a"}));
  EXPECT_EQ(diffs[2].disappeared, std::vector<std::string>{"/#b"});
  EXPECT_TRUE(diffs[2].appeared.empty());
}

TEST(DeclarativeHost, ListsSelectTheirRowsAndScrollersScrollToAnId) {
  UiTestEnvironment test;
  Observed<std::string> selected(test.ui().observation(), "");
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        auto list = List({Section("Pins", {Text("Mail").withId("pin-1"), Text("Chart").withId("pin-2")})}, selected.get(),
                         [&](const std::string& id) { selected.set(id); })
                        .withId("pins");
        auto scroller = ScrollView({Text("Top").withId("top"), Text("Bottom").withId("bottom")}).withId("scroller");
        return VStack({std::move(list), std::move(scroller)});
      },
      400);
  EXPECT_TRUE(host->select("pins", "pin-2"));
  EXPECT_FALSE(host->select("pins", "pin-9")) << "no such row";
  test.runUntilIdle();
  EXPECT_EQ(host->find("pins")->selection, "pin-2");
  EXPECT_TRUE(host->scrollTo("bottom"));
  EXPECT_EQ(host->scrolledTo("scroller"), "bottom");
  EXPECT_TRUE(host->scrollTo("pin-2"));
  EXPECT_EQ(host->scrolledTo("pins"), "pin-2") << "a list scrolls its own rows";
  EXPECT_FALSE(host->scrollTo("nowhere"));
}

// What a backend's widgets do goes by identity: only enabled nodes act, whatever their ancestors,
// and a field's draft stays with its identity across renders.
TEST(DeclarativeHost, BackendActionsByIdentityReachOnlyEnabledNodes) {
  UiTestEnvironment test;
  Observed<int> renders(test.ui().observation(), 0);
  std::vector<std::string> ran;
  auto host = test.ui().makeDeclarativeHost(
      [&](const DeclarativeEnvironment&) {
        (void)renders.get();
        return VStack({Button("Go", [&] { ran.push_back("go"); }).withId("go"),
                       Text("Tapped").withId("tapped").withOnTap([&] { ran.push_back("tapped"); }),
                       VStack({Button("Held", [&] { ran.push_back("held"); }).withId("held")}).withDisabled(true),
                       TextField("Name", "Desk", {}).withId("name")});
      },
      400);
  const auto identity = [&](const std::string& id) { return host->layout().find(id)->identity; };
  EXPECT_TRUE(host->activate(identity("go")));
  EXPECT_TRUE(host->activate(identity("tapped")));
  EXPECT_FALSE(host->activate(identity("held"))) << "a disabled ancestor disables the node";
  EXPECT_EQ(host->enabledNode(identity("held")), nullptr);
  EXPECT_FALSE(host->activate("no such identity"));
  EXPECT_EQ(ran, (std::vector<std::string>{"go", "tapped"}));

  host->setDraft(identity("name"), "Desk attic");
  renders.set(1);
  test.runUntilIdle();
  EXPECT_EQ(host->draftOf(identity("name")), "Desk attic");
  EXPECT_EQ(host->draft("name"), "Desk attic");
  EXPECT_EQ(host->layout().withIdentity(identity("name")), host->layout().find("name"));
}
