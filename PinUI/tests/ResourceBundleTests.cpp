#include "PinUI/ResourceBundle.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;

TEST(ResourceBundleTests, looksBesideTheProgramThenInTheShareFolderThenInTheBuild) {
  EXPECT_EQ(resourceBundleCandidates(fs::path("/opt/zelvora/bin"), "/src/build/test/bin"),
            (std::vector<fs::path>{"/opt/zelvora/bin/Zelvora_PinUI.bundle",
                                   "/opt/zelvora/share/zelvora/Zelvora_PinUI.bundle",
                                   "/src/build/test/bin/Zelvora_PinUI.bundle"}));
  EXPECT_EQ(resourceBundleCandidates(std::nullopt, "/b"), std::vector<fs::path>{"/b/Zelvora_PinUI.bundle"});
}

TEST(ResourceBundleTests, findsTheFirstCandidateThatExists) {
  testing::TemporaryBundle root;
  fs::create_directories(root.path() / "share" / "Zelvora_PinUI.bundle");
  fs::create_directories(root.path() / "build" / "Zelvora_PinUI.bundle");
  root.writeFile("bin/Zelvora_PinUI.bundle", "a file, not a bundle");

  const std::vector<fs::path> candidates = {root.path() / "bin" / "Zelvora_PinUI.bundle",
                                            root.path() / "share" / "Zelvora_PinUI.bundle",
                                            root.path() / "build" / "Zelvora_PinUI.bundle"};
  EXPECT_EQ(findResourceBundle(candidates), candidates[1]);
  EXPECT_EQ(findResourceBundle({root.path() / "nowhere"}), std::nullopt);
}

TEST(ResourceBundleTests, listsTheLanguageFoldersSorted) {
  testing::TemporaryBundle bundle;
  bundle.addLanguage("zh-Hans", {});
  bundle.addLanguage("en", {});
  fs::create_directories(bundle.path() / "scripts");
  fs::create_directories(bundle.path() / "fr.LPROJ");
  fs::create_directories(bundle.path() / ".lproj");
  EXPECT_EQ(availableLanguages(bundle.path()), (std::vector<std::string>{"en", "zh-Hans"}));
  EXPECT_EQ(availableLanguages(bundle.path() / "missing"), std::vector<std::string>{});
}

}  // namespace
}  // namespace zelvora
