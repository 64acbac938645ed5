#include "Platform/Base/Check.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(CheckDeathTests, aBrokenInvariantStopsWithItsPlace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ZELVORA_CHECK(1 + 1 == 3, "arithmetic"), "invariant broken at .*CheckTests.cpp:[0-9]+: arithmetic");
}

TEST(CheckTests, aHeldInvariantDoesNothing) {
  int evaluations = 0;
  ZELVORA_CHECK(++evaluations == 1, "evaluated once");
  EXPECT_EQ(evaluations, 1);
}

}  // namespace
}  // namespace zelvora
