#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/PermissionGuideText.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

using Stage = PermissionGuideStage;

// Every text is its key, with its argument in brackets, so the table shows which text was chosen.
std::map<std::string, std::string> echoTexts() {
  std::map<std::string, std::string> texts;
  for (const char* key : {"permissionGuide.granted.accessibility.detail", "permissionGuide.granted.accessibility.headline",
                          "permissionGuide.granted.screenRecording.detail",
                          "permissionGuide.granted.screenRecording.headline", "permissionGuide.waiting.add",
                          "permissionGuide.waiting.drag", "permissionGuide.waiting.screenRecording.add",
                          "permissionGuide.waiting.screenRecording.drag", "settings.permission.accessibility.title",
                          "settings.permission.screenRecording.title"}) {
    texts[key] = key;
  }
  for (const char* key : {"permissionGuide.stale.add", "permissionGuide.stale.drag", "permissionGuide.stale.headline",
                          "permissionGuide.waiting.headline"}) {
    texts[key] = std::string(key) + "(%@)";
  }
  return texts;
}

struct TextCase {
  Permission permission;
  Stage stage;
  bool canDrag;
  std::string headline;
  std::string detail;
};

TEST(PermissionGuideTextTest, ChoosesTheTextsByPermissionStageAndDrag) {
  testing::TemporaryBundle bundle;
  bundle.addLanguage("en", echoTexts());
  testing::RecordedLog log;
  const L10n l10n(bundle.path(), testing::preferring("en"), log.sink());
  const std::string sr = "settings.permission.screenRecording.title";
  const std::string ax = "settings.permission.accessibility.title";
  const std::vector<TextCase> cases = {
      {Permission::screenRecording, Stage::waiting, true, "permissionGuide.waiting.headline(Zelvora)",
       "permissionGuide.waiting.screenRecording.drag"},
      {Permission::screenRecording, Stage::waiting, false, "permissionGuide.waiting.headline(Zelvora)",
       "permissionGuide.waiting.screenRecording.add"},
      {Permission::accessibility, Stage::waiting, true, "permissionGuide.waiting.headline(Zelvora)",
       "permissionGuide.waiting.drag"},
      {Permission::accessibility, Stage::waiting, false, "permissionGuide.waiting.headline(Zelvora)",
       "permissionGuide.waiting.add"},
      // The stale headline names the permission, its detail the application.
      {Permission::screenRecording, Stage::stale, true, "permissionGuide.stale.headline(" + sr + ")",
       "permissionGuide.stale.drag(Zelvora)"},
      {Permission::screenRecording, Stage::stale, false, "permissionGuide.stale.headline(" + sr + ")",
       "permissionGuide.stale.add(Zelvora)"},
      {Permission::accessibility, Stage::stale, true, "permissionGuide.stale.headline(" + ax + ")",
       "permissionGuide.stale.drag(Zelvora)"},
      {Permission::accessibility, Stage::stale, false, "permissionGuide.stale.headline(" + ax + ")",
       "permissionGuide.stale.add(Zelvora)"},
      {Permission::screenRecording, Stage::granted, true, "permissionGuide.granted.screenRecording.headline",
       "permissionGuide.granted.screenRecording.detail"},
      {Permission::screenRecording, Stage::granted, false, "permissionGuide.granted.screenRecording.headline",
       "permissionGuide.granted.screenRecording.detail"},
      {Permission::accessibility, Stage::granted, true, "permissionGuide.granted.accessibility.headline",
       "permissionGuide.granted.accessibility.detail"},
      {Permission::accessibility, Stage::granted, false, "permissionGuide.granted.accessibility.headline",
       "permissionGuide.granted.accessibility.detail"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.headline + " / " + test.detail + (test.canDrag ? " (drag)" : " (add)"));
    const auto text = PermissionGuideText::of(test.permission, test.stage, "Zelvora", test.canDrag, l10n);
    EXPECT_EQ(text.headline, test.headline);
    EXPECT_EQ(text.detail, test.detail);
  }
  EXPECT_TRUE(log.messages.empty());
}

// The shipped tables, in both languages: every combination has its own texts, and the stale stage
// names the permission in the headline and the application in the detail.
TEST(PermissionGuideTextTest, TheShippedTablesHoldEveryText) {
  for (const std::string language : {"en", "zh-Hans"}) {
    SCOPED_TRACE(language);
    testing::RecordedLog log;
    const L10n l10n(std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring(language), log.sink());
    const std::string appName = "Quokka";
    for (const auto permission : {Permission::screenRecording, Permission::accessibility}) {
      const auto title = l10n.string(permission == Permission::screenRecording ? "settings.permission.screenRecording.title"
                                                                              : "settings.permission.accessibility.title");
      for (const bool canDrag : {true, false}) {
        for (const auto stage : {Stage::waiting, Stage::stale, Stage::granted}) {
          const auto text = PermissionGuideText::of(permission, stage, appName, canDrag, l10n);
          EXPECT_EQ(text.headline.find("permissionGuide."), std::string::npos) << text.headline;
          EXPECT_EQ(text.detail.find("permissionGuide."), std::string::npos) << text.detail;
          EXPECT_FALSE(text.headline.empty());
          EXPECT_FALSE(text.detail.empty());
        }
        const auto stale = PermissionGuideText::of(permission, Stage::stale, appName, canDrag, l10n);
        EXPECT_NE(stale.headline.find(title), std::string::npos) << stale.headline;
        EXPECT_EQ(stale.headline.find(appName), std::string::npos) << stale.headline;
        EXPECT_NE(stale.detail.find(appName), std::string::npos) << stale.detail;
      }
      EXPECT_EQ(PermissionGuideText::of(permission, Stage::granted, appName, true, l10n),
                PermissionGuideText::of(permission, Stage::granted, appName, false, l10n));
    }
    EXPECT_TRUE(log.messages.empty());
  }
}

}  // namespace
}  // namespace zelvora
