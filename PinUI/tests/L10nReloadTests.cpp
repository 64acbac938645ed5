#include "PinUI/L10n.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

// A bundle with both shipped languages and inputs the test changes between reloads.
class L10nReloadTests : public ::testing::Test {
 protected:
  L10nReloadTests() {
    bundle_.addLanguage("en", {{"common.ok", "OK"}});
    bundle_.addLanguage("zh-Hans", {{"common.ok", "好"}});
  }

  L10n make() {
    return L10n(bundle_.path(), [this] { return LanguageInputs{forced_, preference_.appLanguages(), system_}; },
                log_.sink());
  }

  testing::TemporaryBundle bundle_;
  testing::RecordedLog log_;
  std::optional<std::string> forced_;
  InMemoryAppLanguagePreference preference_;
  std::vector<std::string> system_ = {"en-US"};
};

TEST_F(L10nReloadTests, aChangeOfLanguageSwitchesTheTextsAndIsAnnouncedOnce) {
  L10n l10n = make();
  int announcements = 0;
  std::string textSeenByObserver;
  const auto observation = l10n.observeLanguageChange([&] {
    ++announcements;
    textSeenByObserver = l10n.string("common.ok");
  });

  l10n.reload();
  EXPECT_EQ(announcements, 0);

  preference_.setAppLanguage("zh-Hans");
  l10n.reload();
  l10n.reload();
  EXPECT_EQ(announcements, 1);
  EXPECT_EQ(textSeenByObserver, "好");
  EXPECT_EQ(l10n.language(), "zh-Hans");

  preference_.setAppLanguage(std::nullopt);
  l10n.reload();
  EXPECT_EQ(announcements, 2);
  EXPECT_EQ(l10n.string("common.ok"), "OK");
}

TEST_F(L10nReloadTests, theForcedLanguageWinsOverThePreference) {
  preference_.setAppLanguage("en");
  system_ = {"en-GB", "fr"};
  forced_ = "zh-Hans";
  L10n l10n = make();
  EXPECT_EQ(l10n.language(), "zh-Hans");

  forced_ = "";
  l10n.reload();
  EXPECT_EQ(l10n.language(), "en");
}

TEST_F(L10nReloadTests, anEndedObservationHearsNothing) {
  L10n l10n = make();
  int announcements = 0;
  auto observation = l10n.observeLanguageChange([&] { ++announcements; });
  auto moved = std::move(observation);
  observation.cancel();  // the moved-from handle no longer owns the observation
  preference_.setAppLanguage("zh-Hans");
  l10n.reload();
  EXPECT_EQ(announcements, 1);

  moved.cancel();
  preference_.setAppLanguage("en");
  l10n.reload();
  EXPECT_EQ(announcements, 1);
}

TEST_F(L10nReloadTests, anObservationMayOutliveItsL10n) {
  LanguageObservation observation;
  {
    L10n l10n = make();
    observation = l10n.observeLanguageChange([] {});
  }
  observation.cancel();
}

}  // namespace
}  // namespace zelvora
