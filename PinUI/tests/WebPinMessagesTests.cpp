#include "PinUI/WebPinMessages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/tests/L10nTestSupport.hpp"

namespace zelvora {
namespace {

using Result = WebPinFallbackResult;

L10n inLanguage(const std::string& language) {
  return L10n(std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring(language));
}

struct CaptureCase {
  Result result;
  std::optional<std::string> english;
  std::optional<std::string> chinese;
};

TEST(WebPinMessagesTests, eachCaptureOutcomeHasItsTextInBothLanguages) {
  const std::vector<CaptureCase> cases{
      {Result::switched, std::nullopt, std::nullopt},
      {Result::pinGone, std::nullopt, std::nullopt},
      {Result::noSourceTab, "Could not capture the tab in Chrome: the tab is no longer open",
       "无法截取 Chrome 中的标签页：标签页已不再打开"},
      {Result::tabRefused, "Could not capture the tab in Chrome: the tab is no longer open",
       "无法截取 Chrome 中的标签页：标签页已不再打开"},
      {Result::timedOut, "Could not capture the tab in Chrome: Chrome did not answer in time",
       "无法截取 Chrome 中的标签页：Chrome 未及时响应"},
      {Result::extensionUnavailable, "Could not capture the tab in Chrome: the extension in Chrome is not connected",
       "无法截取 Chrome 中的标签页：Chrome 中的扩展未连接"},
      {Result::extensionOutdated, "Could not capture the tab in Chrome: the extension in Chrome needs an update",
       "无法截取 Chrome 中的标签页：Chrome 中的扩展需要更新"},
      {Result::windowNotFound, "Could not capture the tab in Chrome: the browser window was not found",
       "无法截取 Chrome 中的标签页：找不到浏览器窗口"},
      {Result::anchorNotFound, "Could not capture the tab in Chrome: the element was not found on the page",
       "无法截取 Chrome 中的标签页：网页上找不到该元素"},
      {Result::saveFailed, "Could not capture the tab in Chrome: the pin could not be saved",
       "无法截取 Chrome 中的标签页：无法保存贴片"},
      {Result::sourceChanged, "Could not capture the tab in Chrome: the tab shows another page now",
       "无法截取 Chrome 中的标签页：标签页现在显示的是其他网页"},
  };
  const L10n english = inLanguage("en");
  const L10n chinese = inLanguage("zh-Hans");
  for (const CaptureCase& item : cases) {
    const int which = static_cast<int>(item.result);
    EXPECT_EQ(WebPinMessages::captureResult(english, item.result, "Chrome"), item.english) << which;
    EXPECT_EQ(WebPinMessages::captureResult(chinese, item.result, "Chrome"), item.chinese) << which;
  }
}

TEST(WebPinMessagesTests, theProgressAndSessionTextsNameTheBrowser) {
  const L10n english = inLanguage("en");
  const L10n chinese = inLanguage("zh-Hans");
  EXPECT_EQ(WebPinMessages::switchingToCapture(english, "Chrome"), "Switching to capturing the tab in Chrome…");
  EXPECT_EQ(WebPinMessages::syncingSession(english, "Chrome"), "Syncing sign-in from Chrome…");
  EXPECT_EQ(WebPinMessages::sessionUnavailable(english, "Chrome"), "Could not get the sign-in from Chrome");
  EXPECT_EQ(WebPinMessages::switchingToCapture(chinese, "Chrome"), "正在改为截取 Chrome 中的标签页…");
  EXPECT_EQ(WebPinMessages::syncingSession(chinese, "Chrome"), "正在从 Chrome 同步登录状态…");
  EXPECT_EQ(WebPinMessages::sessionUnavailable(chinese, "Chrome"), "无法从 Chrome 获取登录状态");
}

}  // namespace
}  // namespace zelvora
