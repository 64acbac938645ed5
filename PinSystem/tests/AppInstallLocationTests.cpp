#include "PinSystem/AppInstallLocation.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace zelvora {
namespace {

InstallLocationFacts factsFor(std::optional<std::string> bundlePath, bool readOnly, std::string temporaryFolder = "/tmp") {
  return InstallLocationFacts{[bundlePath] { return bundlePath; }, [readOnly](const std::string&) { return readOnly; },
                              [temporaryFolder] { return temporaryFolder; }};
}

TEST(AppInstallLocationTest, CurrentLocationTable) {
  struct Case {
    std::string bundlePath;
    bool readOnly;
    AppInstallLocation expected;
  };
  const std::vector<Case> cases = {
      {"/private/var/folders/x/AppTranslocation/ABC/d/App.app", false, AppInstallLocation::translocated},
      {"/private/var/folders/x/AppTranslocation/ABC/d/App.app", true, AppInstallLocation::translocated},
      {"/Volumes/Zelvora/Zelvora.app", true, AppInstallLocation::readOnlyVolume},
      {"/Volumes/Zelvora/Zelvora.app", false, AppInstallLocation::normal},
      {"/Applications/Zelvora.app", false, AppInstallLocation::normal},
      {"/private/var/folders/x/apptranslocation/ABC/d/App.app", false, AppInstallLocation::normal},
      {"/tmp/x/zelvora", false, AppInstallLocation::translocated},
      {"/tmp/.mount_ZelvorXyz/usr/bin", true, AppInstallLocation::translocated},
      {"/tmp", false, AppInstallLocation::translocated},
      {"/tmpx/zelvora", false, AppInstallLocation::normal},
      {"/opt/zelvora/bin", true, AppInstallLocation::readOnlyVolume},
      {"/usr/bin", false, AppInstallLocation::normal},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(AppInstallLocation::current(factsFor(testCase.bundlePath, testCase.readOnly)), testCase.expected)
        << testCase.bundlePath << (testCase.readOnly ? " read-only" : "");
  }
}

TEST(AppInstallLocationTest, TheTemporaryFolderComesFromTheFacts) {
  EXPECT_EQ(AppInstallLocation::current(factsFor("/scratch/t/zelvora", false, "/scratch/t/")),
            AppInstallLocation::translocated);
  EXPECT_EQ(AppInstallLocation::current(factsFor("/tmp/x/zelvora", false, "/scratch/t")), AppInstallLocation::normal);
  EXPECT_EQ(AppInstallLocation::current(factsFor(std::nullopt, true)), AppInstallLocation::normal)
      << "an unreadable program path is an ordinary location";
}

TEST(AppInstallLocationTest, OnlyNormalIsLastingAndPrintedFormsAreTheCaseNames) {
  EXPECT_FALSE(AppInstallLocation(AppInstallLocation::normal).isTemporary());
  EXPECT_TRUE(AppInstallLocation(AppInstallLocation::translocated).isTemporary());
  EXPECT_TRUE(AppInstallLocation(AppInstallLocation::readOnlyVolume).isTemporary());
  std::ostringstream printed;
  printed << AppInstallLocation(AppInstallLocation::normal) << ' ' << AppInstallLocation(AppInstallLocation::translocated)
          << ' ' << AppInstallLocation(AppInstallLocation::readOnlyVolume);
  EXPECT_EQ(printed.str(), "normal translocated readOnlyVolume");
}

TEST(AppInstallLocationTest, ThisProcessIsReadWithoutFailing) {
  const auto facts = InstallLocationFacts::ofThisProcess();
  const auto folder = facts.bundlePath();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->starts_with("/"));
  EXPECT_FALSE(facts.volumeIsReadOnly("/nonexistent/place")) << "a failed query counts as writable";
  EXPECT_TRUE(facts.temporaryFolder().starts_with("/"));
}

}  // namespace
}  // namespace zelvora
