#include "PinUI/WebMirrorStateMachine.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PinUI/tests/L10nTestSupport.hpp"

namespace zelvora {

namespace {

using Machine = WebMirrorStateMachine;
using Mode = Machine::Mode;
using Action = Machine::Action;
using Kind = WebMirrorEvent::Kind;

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;
constexpr const char* kMirror = "M-1";
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

const Machine::Recipient kFollowing{.expectedMirrorID = kMirror, .followsMirror = true, .browserName = "Chrome"};

WebMirrorEvent event(Kind kind, std::int64_t seq = 0) {
  WebMirrorEvent made;
  made.kind = kind;
  made.mirrorID = kMirror;
  made.seq = seq;
  return made;
}

WebMirrorEvent snapshot(std::int64_t seq) {
  auto made = event(Kind::snapshot, seq);
  made.html = "<html>" + std::to_string(seq) + "</html>";
  made.baseURL = "https://example.com/";
  return made;
}

const std::vector<WebMirrorEvent::Patch> kPatches{{7, "<b>7</b>"}};
WebMirrorEvent patch(std::int64_t seq) {
  auto made = event(Kind::patch, seq);
  made.patches = kPatches;
  return made;
}

WebMirrorEvent styles(std::int64_t seq) {
  auto made = event(Kind::styles, seq);
  made.html = "<style>b{}</style>";
  return made;
}

const std::vector<WebMirrorEvent::ScrollPosition> kScrolls{{3, 120, 0, true}};
WebMirrorEvent scroll() {
  auto made = event(Kind::scroll, 99);
  made.scrolls = kScrolls;
  return made;
}

WebMirrorEvent detachedFor(std::optional<std::string> reason) {
  auto made = event(Kind::detached);
  made.reason = std::move(reason);
  return made;
}

WebMirrorEvent with(WebMirrorEvent made, const std::function<void(WebMirrorEvent&)>& change) {
  change(made);
  return made;
}

class WebMirrorStateMachineTests : public ::testing::Test {
 protected:
  Machine waiting() const {
    Machine machine;
    machine.beginWaiting();
    return machine;
  }
  Machine showing(std::int64_t seq, bool loaded) const {
    Machine machine = waiting();
    machine.receive(snapshot(seq), kFollowing, english_);
    if (loaded) machine.finishSnapshotLoad();
    return machine;
  }

  const L10n english_{kSourceBundle, testing::preferring("en"), nullptr};
  const L10n chinese_{kSourceBundle, testing::preferring("zh-Hans"), nullptr};
};

TEST_F(WebMirrorStateMachineTests, answersEachEventByModeSequenceAndLoadState) {
  const Action loadTen = Machine::LoadSnapshot{"<html>10</html>", "https://example.com/"};
  const Action patches = Machine::ApplyPatches{kPatches};
  const Action stylesApplied = Machine::ApplyStyles{"<style>b{}</style>"};
  const Action scrolls = Machine::ApplyScrolls{kScrolls};
  const Action resend = Machine::RequestResend{};
  const Action ignore = Machine::Ignore{};
  const Machine fresh;
  const Machine waits = waiting();
  const Machine unloaded = showing(10, false);
  const Machine loaded = showing(10, true);
  const Machine atLargest = showing(kLargest, true);
  Machine holding = showing(10, false);
  holding.receive(patch(11), kFollowing, english_);

  struct Case {
    const char* name;
    Machine start;
    WebMirrorEvent event;
    Machine::Recipient recipient;
    Action answer;
    Mode mode;
    std::int64_t seq;
    bool isSnapshotLoaded;
    std::vector<Action> buffer;
  };
  const std::vector<Case> cases = {
      {"off: patch", fresh, patch(1), kFollowing, ignore, Mode::off, 0, false, {}},
      {"off: styles", fresh, styles(1), kFollowing, ignore, Mode::off, 0, false, {}},
      {"off: scroll", fresh, scroll(), kFollowing, ignore, Mode::off, 0, false, {}},
      {"off: popup", fresh, event(Kind::popup), kFollowing, ignore, Mode::off, 0, false, {}},
      {"off: hiddenTab", fresh, event(Kind::hiddenTab), kFollowing, ignore, Mode::off, 0, false, {}},
      {"off: detached", fresh, detachedFor("tabClosed"), kFollowing, ignore, Mode::off, 0, false, {}},
      {"off: snapshot", fresh, snapshot(10), kFollowing, loadTen, Mode::showing, 10, false, {}},
      {"off: snapshot without html", fresh, with(snapshot(10), [](auto& e) { e.html.reset(); }), kFollowing, ignore,
       Mode::off, 0, false, {}},

      {"guard: another mirror", loaded, with(patch(11), [](auto& e) { e.mirrorID = "M-2"; }), kFollowing, ignore,
       Mode::showing, 10, true, {}},
      {"guard: not following", loaded, patch(11), {.expectedMirrorID = kMirror, .followsMirror = false}, ignore,
       Mode::showing, 10, true, {}},
      {"guard: expanded", holding, patch(12), {.expectedMirrorID = kMirror, .followsMirror = true, .isExpanded = true},
       ignore, Mode::showing, 11, false, {patches}},
      {"guard: no expected mirror", waits, snapshot(10), {.followsMirror = true}, ignore, Mode::waiting, 0, false, {}},

      {"waiting: snapshot", waits, snapshot(10), kFollowing, loadTen, Mode::showing, 10, false, {}},
      {"waiting: patch", waits, patch(1), kFollowing, ignore, Mode::waiting, 0, false, {}},
      {"waiting: popup", waits, event(Kind::popup), kFollowing, ignore, Mode::waiting, 0, false, {}},
      {"waiting: hiddenTab", waits, event(Kind::hiddenTab), kFollowing, ignore, Mode::waiting, 0, false, {}},
      {"waiting: extension gone, silently", waits, detachedFor("extensionDisconnected"), kFollowing,
       Machine::DetachAndFallback{std::nullopt}, Mode::off, 0, false, {}},
      {"waiting: tab closed", waits, detachedFor("tabClosed"), kFollowing,
       Machine::DetachAndFallback{"Mirror stopped: the tab was closed"}, Mode::off, 0, false, {}},

      {"loading: patch 11 held", unloaded, patch(11), kFollowing, ignore, Mode::showing, 11, false, {patches}},
      {"loading: styles 11 held", unloaded, styles(11), kFollowing, ignore, Mode::showing, 11, false, {stylesApplied}},
      {"loading: scroll held", unloaded, scroll(), kFollowing, ignore, Mode::showing, 10, false, {scrolls}},
      {"loading: patch 12 is a gap", unloaded, patch(12), kFollowing, resend, Mode::showing, 10, false, {}},
      {"loading: empty patches held", unloaded, with(patch(11), [](auto& e) { e.patches->clear(); }), kFollowing,
       ignore, Mode::showing, 11, false, {Machine::ApplyPatches{}}},
      {"loading: absent patches", unloaded, with(patch(11), [](auto& e) { e.patches.reset(); }), kFollowing, ignore,
       Mode::showing, 10, false, {}},
      {"loading: empty scrolls", unloaded, with(scroll(), [](auto& e) { e.scrolls->clear(); }), kFollowing, ignore,
       Mode::showing, 10, false, {}},
      {"loading: styles without html", unloaded, with(styles(11), [](auto& e) { e.html.reset(); }), kFollowing,
       ignore, Mode::showing, 10, false, {}},

      {"loaded: patch 11", loaded, patch(11), kFollowing, patches, Mode::showing, 11, true, {}},
      {"loaded: styles 11", loaded, styles(11), kFollowing, stylesApplied, Mode::showing, 11, true, {}},
      {"loaded: scroll", loaded, scroll(), kFollowing, scrolls, Mode::showing, 10, true, {}},
      {"loaded: patch 12 is a gap", loaded, patch(12), kFollowing, resend, Mode::showing, 10, true, {}},
      {"loaded: patch 10 repeats", loaded, patch(10), kFollowing, resend, Mode::showing, 10, true, {}},
      {"loaded: styles 9 is old", loaded, styles(9), kFollowing, resend, Mode::showing, 10, true, {}},
      {"loaded: popup", loaded, event(Kind::popup), kFollowing, Machine::ShowNotice{"Opened in a new window"},
       Mode::showing, 10, true, {}},
      {"loaded: hiddenTab", loaded, event(Kind::hiddenTab), kFollowing,
       Machine::ShowNotice{"The tab is in the background; updates may pause"}, Mode::showing, 10, true, {}},
      {"loaded: a lower snapshot restarts", loaded, snapshot(3), kFollowing,
       Machine::LoadSnapshot{"<html>3</html>", "https://example.com/"}, Mode::showing, 3, false, {}},
      {"loaded: extension gone", loaded, detachedFor("extensionDisconnected"), kFollowing,
       Machine::DetachAndFallback{"Mirror stopped: the extension in Chrome disconnected"}, Mode::off, 10, false, {}},
      {"loading: navigated drops what was held", holding, detachedFor("navigated"), kFollowing,
       Machine::DetachAndFallback{"Mirror stopped: the tab went to another page"}, Mode::off, 11, false, {}},

      {"largest count: patch has no successor", atLargest, patch(std::numeric_limits<std::int64_t>::min()), kFollowing,
       resend, Mode::showing, kLargest, true, {}},
      {"largest count: styles repeats it", atLargest, styles(kLargest), kFollowing, resend, Mode::showing, kLargest,
       true, {}},
  };
  for (const auto& c : cases) {
    Machine machine = c.start;
    EXPECT_EQ(machine.receive(c.event, c.recipient, english_), c.answer) << c.name;
    EXPECT_EQ(machine.mode(), c.mode) << c.name;
    EXPECT_EQ(machine.seq(), c.seq) << c.name;
    EXPECT_EQ(machine.isSnapshotLoaded(), c.isSnapshotLoaded) << c.name;
    EXPECT_EQ(machine.bufferedActions(), c.buffer) << c.name;
  }
}

TEST_F(WebMirrorStateMachineTests, changesHeldWhileTheSnapshotLoadsAreHandedOverOnceInArrivalOrder) {
  Machine machine = showing(10, false);
  machine.receive(patch(11), kFollowing, english_);
  machine.receive(styles(12), kFollowing, english_);
  machine.receive(scroll(), kFollowing, english_);
  EXPECT_EQ(machine.seq(), 12);

  const std::vector<Action> expected{Machine::ApplyPatches{kPatches}, Machine::ApplyStyles{"<style>b{}</style>"},
                                     Machine::ApplyScrolls{kScrolls}};
  EXPECT_EQ(machine.finishSnapshotLoad(), expected);
  EXPECT_TRUE(machine.isSnapshotLoaded());
  EXPECT_TRUE(machine.finishSnapshotLoad().empty());
  EXPECT_EQ(machine.receive(patch(13), kFollowing, english_), Action{Machine::ApplyPatches{kPatches}});
}

TEST_F(WebMirrorStateMachineTests, afterALostChangeNothingAppliesUntilTheNextInSequenceOrANewSnapshot) {
  Machine machine = showing(10, true);
  EXPECT_EQ(machine.receive(patch(12), kFollowing, english_), Action{Machine::RequestResend{}});
  EXPECT_EQ(machine.receive(patch(11), kFollowing, english_), Action{Machine::ApplyPatches{kPatches}});
  EXPECT_EQ(machine.receive(patch(13), kFollowing, english_), Action{Machine::RequestResend{}});
  machine.receive(snapshot(40), kFollowing, english_);
  machine.finishSnapshotLoad();
  EXPECT_EQ(machine.receive(styles(41), kFollowing, english_), Action{Machine::ApplyStyles{"<style>b{}</style>"}});
}

TEST_F(WebMirrorStateMachineTests, waitingStartsTheCountAgainWhileTurningOffKeepsIt) {
  Machine machine = showing(10, true);
  machine.receive(patch(11), kFollowing, english_);
  EXPECT_FALSE(machine.handleWaitTimeout());
  EXPECT_EQ(machine, showing(11, true));

  machine.turnOff();
  EXPECT_EQ(machine.mode(), Mode::off);
  EXPECT_EQ(machine.seq(), 11);
  EXPECT_FALSE(machine.isActive());

  machine.beginWaiting();
  EXPECT_EQ(machine.seq(), 0);
  EXPECT_TRUE(machine.isActive());
  EXPECT_FALSE(machine.isShowing());
  EXPECT_TRUE(machine.handleWaitTimeout());
  EXPECT_EQ(machine.mode(), Mode::off);
  EXPECT_TRUE(machine.finishSnapshotLoad().empty());
}

TEST_F(WebMirrorStateMachineTests, tooManyHeldChangesAreDroppedAndAFreshCopyAskedFor) {
  Machine machine = showing(0, false);
  for (std::size_t i = 0; i < Machine::bufferLimit; ++i) {
    ASSERT_EQ(machine.receive(patch(static_cast<std::int64_t>(i) + 1), kFollowing, english_), Action{Machine::Ignore{}});
  }
  const auto limit = static_cast<std::int64_t>(Machine::bufferLimit);
  EXPECT_EQ(machine.bufferedActions().size(), Machine::bufferLimit);

  EXPECT_EQ(machine.receive(patch(limit + 1), kFollowing, english_), Action{Machine::RequestResend{}});
  EXPECT_EQ(machine.seq(), limit);
  EXPECT_TRUE(machine.bufferedActions().empty());
  EXPECT_EQ(machine.mode(), Mode::showing);
  // The dropped change is lost like any other: the next one is a gap.
  EXPECT_EQ(machine.receive(patch(limit + 2), kFollowing, english_), Action{Machine::RequestResend{}});

  Machine scrolled = showing(5, false);
  for (std::size_t i = 0; i < Machine::bufferLimit; ++i) scrolled.receive(scroll(), kFollowing, english_);
  EXPECT_EQ(scrolled.receive(scroll(), kFollowing, english_), Action{Machine::RequestResend{}});
  EXPECT_TRUE(scrolled.bufferedActions().empty());
  EXPECT_EQ(scrolled.seq(), 5);
}

TEST_F(WebMirrorStateMachineTests, heldPageTextPast64MiBIsDroppedAndAFreshCopyAskedFor) {
  Machine machine = showing(10, false);
  auto large = styles(11);
  large.html = std::string(std::size_t{40} << 20, 'a');
  EXPECT_EQ(machine.receive(large, kFollowing, english_), Action{Machine::Ignore{}});

  auto more = patch(12);
  more.patches = std::vector<WebMirrorEvent::Patch>{{1, std::string(std::size_t{12} << 20, 'b')},
                                                    {2, std::string(std::size_t{13} << 20, 'c')}};
  EXPECT_EQ(machine.receive(more, kFollowing, english_), Action{Machine::RequestResend{}});
  EXPECT_EQ(machine.seq(), 11);
  EXPECT_TRUE(machine.bufferedActions().empty());
}

TEST_F(WebMirrorStateMachineTests, detachedNoticesNameTheReasonAndTheBrowser) {
  struct Case {
    std::optional<std::string> reason;
    bool wasShowing;
    std::optional<std::string> browserName;
    std::optional<std::string> english;
    std::optional<std::string> chinese;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false, "Chrome", "Mirror stopped: the element is gone from the page", "镜像已停止：页面上的元素已消失"},
      {std::nullopt, true, "Chrome", "Mirror stopped: the element is gone from the page", "镜像已停止：页面上的元素已消失"},
      {"tabClosed", false, "Chrome", "Mirror stopped: the tab was closed", "镜像已停止：标签页已关闭"},
      {"tabClosed", true, "Chrome", "Mirror stopped: the tab was closed", "镜像已停止：标签页已关闭"},
      {"navigated", false, "Chrome", "Mirror stopped: the tab went to another page", "镜像已停止：标签页已转到其他网页"},
      {"navigated", true, "Chrome", "Mirror stopped: the tab went to another page", "镜像已停止：标签页已转到其他网页"},
      {"extensionDisconnected", false, "Chrome", std::nullopt, std::nullopt},
      {"extensionDisconnected", true, "Chrome", "Mirror stopped: the extension in Chrome disconnected",
       "镜像已停止：Chrome 中的扩展已断开"},
      {"extensionDisconnected", true, std::nullopt, "Mirror stopped: the extension in the browser disconnected",
       "镜像已停止：浏览器中的扩展已断开"},
      {"sessionGone", false, "Chrome", std::nullopt, std::nullopt},
      {"sessionGone", true, "Chrome", "Mirror stopped: the mirror session ended", "镜像已停止：镜像会话已结束"},
      {"somethingElse", false, "Chrome", "Mirror stopped: the element is gone from the page", "镜像已停止：页面上的元素已消失"},
  };
  for (const auto& c : cases) {
    const std::string name = c.reason.value_or("absent") + (c.wasShowing ? ", showing" : ", not showing");
    EXPECT_EQ(Machine::detachedNotice(c.reason, c.browserName, c.wasShowing, english_), c.english) << name;
    EXPECT_EQ(Machine::detachedNotice(c.reason, c.browserName, c.wasShowing, chinese_), c.chinese) << name;
  }
}

}  // namespace
}  // namespace zelvora
