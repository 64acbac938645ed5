// When the program has an updater: only with a feed and its key, from a place that lasts.
#include "Zelvora/AppUpdater.hpp"

#include <gtest/gtest.h>

#include "Zelvora/tests/FakeAppUpdater.hpp"

namespace zelvora {
namespace {

TEST(AppUpdaterTest, AnUpdaterExistsOnlyWithAFeedAndItsKeyFromAPlaceThatLasts) {
  struct Case {
    const char* name;
    UpdateConfiguration configuration;
    AppInstallLocation location;
    bool hasMaker;
    bool expected;
  };
  const UpdateConfiguration both{"https://updates.example.com/feed.xml", "c2lnbmluZy1rZXk="};
  const Case cases[] = {
      {"feed and key from a normal place", both, AppInstallLocation::normal, true, true},
      {"feed without a key", {"https://updates.example.com/feed.xml", ""}, AppInstallLocation::normal, true, false},
      {"key without a feed", {"", "c2lnbmluZy1rZXk="}, AppInstallLocation::normal, true, false},
      {"translocated copy", both, AppInstallLocation::translocated, true, false},
      {"read-only volume", both, AppInstallLocation::readOnlyVolume, true, false},
      {"no update machinery in the build", both, AppInstallLocation::normal, false, false},
      {"this build", UpdateConfiguration::ofThisBuild(), AppInstallLocation::normal, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int made = 0;
    AppUpdater::Maker maker;
    if (c.hasMaker) {
      maker = [&made](const UpdateConfiguration&) {
        ++made;
        return std::make_shared<testing::FakeAppUpdater>();
      };
    }
    const auto updater = AppUpdater::makeIfAvailable(c.configuration, c.location, maker);
    EXPECT_EQ(updater != nullptr, c.expected);
    EXPECT_EQ(made, c.expected ? 1 : 0) << "nothing of the updater is made without one";
  }
}

}  // namespace
}  // namespace zelvora
