// The covered-source keeper over a fake occlusion switch and the manual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/CoveredSourceKeeper.hpp"
#include "PinEngine/tests/HidingTestLog.hpp"
#include "PinEngine/tests/SourceHidingTestSupport.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::pinNamed;

class CoveredSourceKeeperTest : public ::testing::Test {
 protected:
  CoveredSourceKeeperTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("CoveredSourceKeeper-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  ~CoveredSourceKeeperTest() override {
    keeper.reset();
    env.runUntilIdle();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path journal() const { return folder_ / "occlusion-suppressed.json"; }
  std::optional<std::string> journalText() const {
    std::ifstream file(journal());
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  void writeJournal(const std::string& text) {
    std::filesystem::create_directories(folder_);
    std::ofstream(journal()) << text;
  }
  void makeKeeper() {
    auto gone = gone_;
    keeper = CoveredSourceKeeper::make(env, notifications, visibility, journal(), 2s, true,
                                       [gone](std::uint32_t id) { return gone->count(id) != 0; }, log.engineLog());
  }
  void passTime(runtime::Duration duration) {
    env.advance(duration);
    env.runUntilIdle();
  }
  std::vector<std::pair<bool, std::uint32_t>> switches() const {
    std::vector<std::pair<bool, std::uint32_t>> made;
    for (const auto& [enabled, id] : notifications->onSetNotificationsEnabled.calls()) made.emplace_back(enabled, id);
    return made;
  }
  void markGone(std::uint32_t id) { gone_->insert(id); }

  runtime::TestEnv env;
  testing::RecordingLog log;
  std::shared_ptr<testing::FakeOcclusionSwitch> notifications = std::make_shared<testing::FakeOcclusionSwitch>();
  std::shared_ptr<testing::FakeWindowVisibility> visibility = std::make_shared<testing::FakeWindowVisibility>();
  std::shared_ptr<CoveredSourceKeeper> keeper;

 private:
  std::filesystem::path folder_;
  std::shared_ptr<std::set<std::uint32_t>> gone_ = std::make_shared<std::set<std::uint32_t>>();
};

TEST_F(CoveredSourceKeeperTest, ACoveredWindowWaitsAndIsSwitchedOffAtTheNextPassOnceUncovered) {
  makeKeeper();
  visibility->onIsUnobscured.answer(false);
  keeper->bind(pinNamed(1), 77);
  EXPECT_FALSE(keeper->keepsDrawing(77));
  EXPECT_FALSE(journalText());
  EXPECT_TRUE(switches().empty());

  visibility->onIsUnobscured.answer(true);
  passTime(1900ms);
  EXPECT_FALSE(keeper->keepsDrawing(77));
  passTime(100ms);

  EXPECT_TRUE(keeper->keepsDrawing(77));
  EXPECT_EQ(journalText(), "[77]");
  EXPECT_EQ(switches(), (std::vector<std::pair<bool, std::uint32_t>>{{false, 77}}));
  EXPECT_FALSE(keeper->isRetryScheduled());
}

TEST_F(CoveredSourceKeeperTest, TwoPinsOnOneWindowSwitchOnceAndTheLastUnbindSwitchesBackOn) {
  makeKeeper();
  keeper->bind(pinNamed(1), 77);
  keeper->bind(pinNamed(2), 77);
  EXPECT_EQ(switches().size(), 1u);
  EXPECT_EQ(journalText(), "[77]");

  keeper->unbind(pinNamed(1));
  EXPECT_TRUE(keeper->keepsDrawing(77));
  keeper->unbind(pinNamed(2));

  EXPECT_FALSE(keeper->keepsDrawing(77));
  EXPECT_EQ(switches(), (std::vector<std::pair<bool, std::uint32_t>>{{false, 77}, {true, 77}}));
  EXPECT_FALSE(journalText());
}

TEST_F(CoveredSourceKeeperTest, APinMovedToAnotherWindowSwitchesTheOldOneBackOnFirst) {
  makeKeeper();
  keeper->bind(pinNamed(1), 77);
  keeper->bind(pinNamed(1), 78);

  EXPECT_EQ(switches(), (std::vector<std::pair<bool, std::uint32_t>>{{false, 77}, {true, 77}, {false, 78}}));
  EXPECT_FALSE(keeper->keepsDrawing(77));
  EXPECT_TRUE(keeper->keepsDrawing(78));
  EXPECT_EQ(journalText(), "[78]");
}

TEST_F(CoveredSourceKeeperTest, FiveFailedJournalReadsInARowEndTheRetries) {
  // A folder where the journal belongs: it exists but cannot be read.
  std::filesystem::create_directories(journal());
  makeKeeper();
  EXPECT_TRUE(keeper->isRetryScheduled());
  passTime(3 * 2s);
  EXPECT_TRUE(log.containing("读取遮挡通知日志失败").empty()) << "four failed reads";

  passTime(2s);
  EXPECT_EQ(log.containing("连续 5 次读取遮挡通知日志失败，停止重试").size(), 1u);
  passTime(10s);
  EXPECT_FALSE(keeper->isRetryScheduled());
  EXPECT_EQ(log.containing("读取遮挡通知日志失败").size(), 1u);
  keeper->bind(pinNamed(1), 77);
  EXPECT_TRUE(switches().empty()) << "nothing is switched off without a journal";
}

TEST_F(CoveredSourceKeeperTest, AJournalLeftByACrashIsSwitchedBackOnAtCreation) {
  writeJournal("[78, 77]");
  markGone(78);
  notifications->onSetNotificationsEnabled.answerWith(
      [](const bool&, const std::uint32_t& id) { return id != 78; });

  makeKeeper();

  EXPECT_EQ(switches(), (std::vector<std::pair<bool, std::uint32_t>>{{true, 77}, {true, 78}}));
  EXPECT_FALSE(journalText());
  EXPECT_FALSE(keeper->isRetryScheduled());
}

TEST_F(CoveredSourceKeeperTest, AnUndecodableJournalIsKeptAndBindingDoesNothingForTheRun) {
  writeJournal("{}");
  makeKeeper();
  EXPECT_EQ(log.containing("遮挡通知恢复日志损坏").size(), 1u);
  keeper->bind(pinNamed(1), 77);
  passTime(10s);
  EXPECT_TRUE(switches().empty());
  EXPECT_EQ(journalText(), "{}");
  EXPECT_FALSE(keeper->keepsDrawing(77));
}

TEST_F(CoveredSourceKeeperTest, AFailedSwitchOffIsGivenUpAndTheJournalRewritten) {
  makeKeeper();
  notifications->onSetNotificationsEnabled.answer(false);
  keeper->bind(pinNamed(1), 77);
  EXPECT_FALSE(keeper->keepsDrawing(77));
  EXPECT_FALSE(journalText());
  EXPECT_EQ(log.containing("关闭遮挡通知失败").front(), "关闭遮挡通知失败：window=77");
  passTime(4s);
  EXPECT_EQ(switches().size(), 1u);
}

TEST_F(CoveredSourceKeeperTest, TurningTheFeatureOffSwitchesEverythingOnAndForgetsTheBindings) {
  makeKeeper();
  keeper->bind(pinNamed(1), 77);
  keeper->bind(pinNamed(2), 78);
  keeper->setEnabled(false);
  EXPECT_FALSE(keeper->keepsDrawing(77));
  EXPECT_FALSE(keeper->keepsDrawing(78));
  EXPECT_FALSE(journalText());
  keeper->bind(pinNamed(3), 79);
  keeper->unbind(pinNamed(1));
  EXPECT_EQ(switches().size(), 4u);
}

TEST_F(CoveredSourceKeeperTest, WithoutASwitchEveryCallDoesNothing) {
  writeJournal("[77]");
  keeper = CoveredSourceKeeper::make(env, nullptr, visibility, journal(), 2s, true,
                                     [](std::uint32_t) { return false; }, log.engineLog());
  keeper->bind(pinNamed(1), 78);
  keeper->unbind(pinNamed(1));
  keeper->setEnabled(false);
  keeper->restoreAll();
  passTime(4s);
  EXPECT_FALSE(keeper->keepsDrawing(78));
  EXPECT_FALSE(keeper->isRetryScheduled());
  EXPECT_EQ(visibility->onIsUnobscured.callCount(), 0u);
  EXPECT_EQ(journalText(), "[77]");
}

}  // namespace
}  // namespace zelvora
