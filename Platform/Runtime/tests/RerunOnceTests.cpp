#include "Platform/Runtime/RerunOnce.hpp"

#include <gtest/gtest.h>

namespace zelvora::runtime {
namespace {

TEST(RerunOnceTest, AsksDuringAPassAddOneMorePassHoweverManyTheyAre) {
  struct Case {
    int asksDuringFirstPass;
    int passes;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{5, 2}}) {
    SCOPED_TRACE(c.asksDuringFirstPass);
    RerunOnce work;
    ASSERT_TRUE(work.startOrAskAgain());
    for (int ask = 0; ask < c.asksDuringFirstPass; ++ask) EXPECT_FALSE(work.startOrAskAgain());
    int passes = 1;
    while (work.finishPass()) ++passes;
    EXPECT_EQ(passes, c.passes);
    EXPECT_FALSE(work.isRunning());
  }
}

TEST(RerunOnceTest, AskingWhileIdleOwesNothingAndStartingWhileRunningOwesNothing) {
  RerunOnce work;
  work.askAgain();
  ASSERT_TRUE(work.start());
  EXPECT_FALSE(work.start());
  EXPECT_FALSE(work.finishPass());
  EXPECT_FALSE(work.isRunning());
}

TEST(RerunOnceTest, APassThatMayNotRunAgainDropsWhatWasOwed) {
  RerunOnce work;
  ASSERT_TRUE(work.start());
  work.askAgain();
  EXPECT_FALSE(work.finishPass(false));
  EXPECT_FALSE(work.isRunning());
  // The dropped ask is not carried into the next pass.
  ASSERT_TRUE(work.start());
  EXPECT_FALSE(work.finishPass());
}

}  // namespace
}  // namespace zelvora::runtime
