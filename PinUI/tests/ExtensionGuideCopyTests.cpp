#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/ExtensionGuideCopy.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

using Stage = ExtensionGuideStage;

const std::string keyCaps = "\uFFFC";

struct CopyCase {
  std::string name;
  std::string detailWithHotkey;  // the translation of "extensionGuide.connected.detailWithHotkey"
  Stage stage;
  std::optional<Hotkey> hotkey;
  ExtensionGuideCopy copy;
};

TEST(ExtensionGuideCopyTest, SplitsTheTranslationAroundTheKeyCaps) {
  const Hotkey hotkey = Hotkey::startPicking;
  const std::vector<CopyCase> cases = {
      {"waiting ignores the hotkey", "Press %@ to pin.", Stage::waiting, hotkey,
       {"waiting.headline", "waiting.detail", std::nullopt, ""}},
      {"hotkey cleared", "Press %@ to pin.", Stage::connected, std::nullopt,
       {"connected.headline", "connected.detail", std::nullopt, ""}},
      {"placeholder inside", "Press %@ to pin.", Stage::connected, hotkey,
       {"connected.headline", "Press ", hotkey, " to pin."}},
      {"placeholder first", "%@ starts picking.", Stage::connected, hotkey,
       {"connected.headline", "", hotkey, " starts picking."}},
      {"placeholder last", "Start picking with %@", Stage::connected, hotkey,
       {"connected.headline", "Start picking with ", hotkey, ""}},
      {"no placeholder: the whole text before the key caps", "Ready to pick.", Stage::connected, hotkey,
       {"connected.headline", "Ready to pick.", hotkey, ""}},
  };
  for (const CopyCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    testing::TemporaryBundle bundle;
    bundle.addLanguage("en", {{"extensionGuide.waiting.headline", "waiting.headline"},
                              {"extensionGuide.waiting.detail", "waiting.detail"},
                              {"extensionGuide.connected.headline", "connected.headline"},
                              {"extensionGuide.connected.detail", "connected.detail"},
                              {"extensionGuide.connected.detailWithHotkey", testCase.detailWithHotkey}});
    testing::RecordedLog log;
    const L10n l10n(bundle.path(), testing::preferring("en"), log.sink());
    EXPECT_EQ(ExtensionGuideCopy::of(testCase.stage, testCase.hotkey, l10n), testCase.copy);
  }
}

TEST(ExtensionGuideCopyTest, BuiltInEnglishPlacesTheKeyCapsInsideTheSentence) {
  testing::RecordedLog log;
  const L10n l10n(std::nullopt, testing::preferring("en"), log.sink());
  const ExtensionGuideCopy copy = ExtensionGuideCopy::of(Stage::connected, Hotkey::startPicking, l10n);
  EXPECT_EQ(copy.hotkey, Hotkey::startPicking);
  EXPECT_EQ((copy.detailPrefix + copy.detailSuffix).find(keyCaps), std::string::npos);
  EXPECT_FALSE(copy.detailPrefix.empty() && copy.detailSuffix.empty());
}

}  // namespace
}  // namespace zelvora
