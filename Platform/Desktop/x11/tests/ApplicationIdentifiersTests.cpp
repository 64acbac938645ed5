#include <gtest/gtest.h>

#include "Platform/Desktop/x11/ApplicationIdentifiers.hpp"

namespace zelvora::desktop::x11 {
namespace {

TEST(ApplicationIdentifiersTest, EntriesOfKnownApplicationsTranslateBothWays) {
  struct Case {
    std::string entryID;
    std::string bundleID;
  };
  const std::vector<Case> cases = {
      {"google-chrome", "com.google.Chrome"},          {"google-chrome-unstable", "com.google.Chrome.dev"},
      {"chromium", "org.chromium.Chromium"},           {"microsoft-edge", "com.microsoft.edgemac"},
      {"zelvora", "com.zelvora.app"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bundleIDOfDesktopEntry(c.entryID), c.bundleID) << c.entryID;
    EXPECT_EQ(desktopEntryIDsOf(c.bundleID).front(), c.entryID) << c.bundleID;
  }
  EXPECT_EQ(desktopEntryIDsOf("org.chromium.Chromium"),
            (std::vector<std::string>{"chromium", "chromium-browser", "org.chromium.Chromium"}));
}

TEST(ApplicationIdentifiersTest, AnyOtherIdStandsForItself) {
  for (const std::string id : {"org.example.Notes", "gimp", "com.google.Chrome", "Google-Chrome", ""}) {
    EXPECT_EQ(bundleIDOfDesktopEntry(id), id);
    EXPECT_EQ(desktopEntryIDsOf(id).back(), id);
  }
  EXPECT_EQ(desktopEntryIDsOf("org.example.Notes"), std::vector<std::string>{"org.example.Notes"});
}

}  // namespace
}  // namespace zelvora::desktop::x11
