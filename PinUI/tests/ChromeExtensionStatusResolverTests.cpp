#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PinUI/ChromeExtensionStatusResolver.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

using Tone = ChromeExtensionStatusTone;
using Action = ChromeExtensionRowAction;
using State = ChromeProfileExtensionState;

// Every status text is its key, so a row shows which status was chosen.
class EchoTexts {
 public:
  EchoTexts() {
    std::map<std::string, std::string> texts;
    for (const char* key :
         {"extensionStatus.chromeNotInstalled", "extensionStatus.chromeNotRunning", "extensionStatus.connected",
          "extensionStatus.disabled", "extensionStatus.notInstalled", "extensionStatus.outdated",
          "extensionStatus.rejected", "extensionStatus.waiting", "extensionStatus.action.install",
          "extensionStatus.action.enableInChrome", "extensionStatus.action.connect", "extensionStatus.action.repair"}) {
      texts[key] = key;
    }
    bundle_.addLanguage("en", texts);
  }
  const L10n& l10n() {
    if (!l10n_) l10n_.emplace(bundle_.path(), testing::preferring("en"), log_.sink());
    return *l10n_;
  }

 private:
  testing::TemporaryBundle bundle_;
  testing::RecordedLog log_;
  std::optional<L10n> l10n_;
};

ChromeProfileConfig profile(std::string directory, std::string name, State state,
                            std::optional<std::uint32_t> color = std::nullopt) {
  return {std::move(directory), std::move(name), color, std::move(state)};
}

ChromeConnectedExtension extension(std::optional<std::string> version, std::optional<std::string> profileID = {}) {
  return {std::move(version), std::move(profileID)};
}

ChromeExtensionSnapshot installed(std::vector<ChromeProfileConfig> profiles,
                                  std::vector<ChromeConnectedExtension> connected = {}, bool running = true,
                                  bool rejected = false) {
  ChromeExtensionSnapshot snapshot;
  snapshot.isChromeInstalled = true;
  snapshot.isChromeRunning = running;
  snapshot.profiles = std::move(profiles);
  snapshot.connectedExtensions = std::move(connected);
  snapshot.rejectedRecently = rejected;
  return snapshot;
}

ChromeExtensionRow summary(Tone tone, std::string text, std::optional<Action> action = std::nullopt) {
  return {"chrome", "Google Chrome", std::nullopt, tone, std::move(text), std::move(action)};
}

ChromeExtensionRow profileRow(std::string directory, std::string name, std::string initial, Tone tone, std::string text,
                              std::optional<Action> action = std::nullopt) {
  return {"chrome:" + directory,
          "Google Chrome \u00B7 " + name,
          ChromeExtensionRow::Avatar{std::move(initial), std::nullopt},
          tone,
          std::move(text),
          std::move(action)};
}

struct ResolveCase {
  std::string name;
  ChromeExtensionSnapshot snapshot;
  std::vector<ChromeExtensionRow> rows;
};

std::vector<ResolveCase> resolveCases() {
  const auto work = profile("Default", "Work", State::enabled("ext"));
  const auto home = profile("Profile 1", "Home", State::enabled("ext"));
  ChromeExtensionSnapshot missing = installed({work}, {extension("0.4.0")});
  missing.isChromeInstalled = false;
  return {
      {"not installed, even with a connection", missing, {summary(Tone::neutral, "extensionStatus.chromeNotInstalled")}},
      {"version equal to the minimum", installed({work}, {extension("0.4.0")}),
       {summary(Tone::live, "extensionStatus.connected")}},
      {"missing components count as zero", installed({work}, {extension("0.4")}),
       {summary(Tone::live, "extensionStatus.connected")}},
      {"version below the minimum", installed({work}, {extension("0.3.9")}),
       {summary(Tone::stale, "extensionStatus.outdated")}},
      {"no version reported", installed({work}, {extension(std::nullopt)}),
       {summary(Tone::live, "extensionStatus.connected")}},
      {"version that is no version", installed({work}, {extension("abc")}),
       {summary(Tone::stale, "extensionStatus.outdated")}},
      {"one outdated among several", installed({work}, {extension("0.5.0"), extension("0.1")}),
       {summary(Tone::stale, "extensionStatus.outdated")}},
      {"rejected beats waiting", installed({work}, {}, true, true),
       {summary(Tone::lost, "extensionStatus.rejected", Action::repair())}},
      {"no profile", installed({}, {}, false),
       {summary(Tone::neutral, "extensionStatus.notInstalled", Action::install(std::nullopt))}},
      {"one profile, disabled", installed({profile("Default", "Work", State::disabled("x"))}),
       {summary(Tone::neutral, "extensionStatus.disabled", Action::enableInChrome("Default", "x"))}},
      {"one profile, not installed", installed({profile("Default", "Work", State::notInstalled())}),
       {summary(Tone::neutral, "extensionStatus.notInstalled", Action::install("Default"))}},
      {"one enabled profile, browser running", installed({work}),
       {summary(Tone::neutral, "extensionStatus.waiting", Action::connect())}},
      {"one enabled profile, browser not running", installed({work}, {}, false),
       {summary(Tone::neutral, "extensionStatus.chromeNotRunning")}},
      {"two enabled, one linked profile", installed({work, home}, {extension("0.4.0", "a")}),
       {profileRow("Default", "Work", "W", Tone::neutral, "extensionStatus.waiting", Action::connect()),
        profileRow("Profile 1", "Home", "H", Tone::neutral, "extensionStatus.waiting", Action::connect())}},
      {"two enabled, one linked, browser gone", installed({work, home}, {extension("0.4.0", "a")}, false),
       {profileRow("Default", "Work", "W", Tone::neutral, "extensionStatus.chromeNotRunning"),
        profileRow("Profile 1", "Home", "H", Tone::neutral, "extensionStatus.chromeNotRunning")}},
      {"two enabled, two linked profiles", installed({work, home}, {extension("0.4.0", "a"), extension("0.4.1", "b")}),
       {profileRow("Default", "Work", "W", Tone::live, "extensionStatus.connected"),
        profileRow("Profile 1", "Home", "H", Tone::live, "extensionStatus.connected")}},
      {"two linked profiles, one outdated", installed({work, home}, {extension("0.4.0", "a"), extension("0.3", "b")}),
       {profileRow("Default", "Work", "W", Tone::stale, "extensionStatus.outdated"),
        profileRow("Profile 1", "Home", "H", Tone::stale, "extensionStatus.outdated")}},
      {"one enabled, two reports of one profile",
       installed({work, profile("Profile 1", "Home", State::disabled("x"))},
                 {extension("0.4.0", "a"), extension("0.4.0", "a")}),
       {profileRow("Default", "Work", "W", Tone::live, "extensionStatus.connected"),
        profileRow("Profile 1", "Home", "H", Tone::neutral, "extensionStatus.disabled",
                   Action::enableInChrome("Profile 1", "x"))}},
      {"unlinked connections: not linked, not outdated, no rejected row",
       installed({work, home}, {extension("0.1", std::nullopt), extension("0.1", "")}, true, true),
       {profileRow("Default", "Work", "W", Tone::neutral, "extensionStatus.waiting", Action::connect()),
        profileRow("Profile 1", "Home", "H", Tone::neutral, "extensionStatus.waiting", Action::connect())}},
      {"two profiles, nothing connected, rejected", installed({work, home}, {}, true, true),
       {profileRow("Default", "Work", "W", Tone::lost, "extensionStatus.rejected", Action::repair()),
        profileRow("Profile 1", "Home", "H", Tone::lost, "extensionStatus.rejected", Action::repair())}},
      {"two profiles, none enabled, nothing connected",
       installed({profile("Default", "Work", State::notInstalled()), profile("Profile 1", "Home", State::disabled("y"))}),
       {profileRow("Default", "Work", "W", Tone::neutral, "extensionStatus.notInstalled", Action::install("Default")),
        profileRow("Profile 1", "Home", "H", Tone::neutral, "extensionStatus.disabled",
                   Action::enableInChrome("Profile 1", "y"))}},
  };
}

TEST(ChromeExtensionStatusResolverTest, ResolvesSnapshotsToRows) {
  EchoTexts texts;
  for (const ResolveCase& testCase : resolveCases()) {
    SCOPED_TRACE(testCase.name);
    const auto rows = ChromeExtensionStatusResolver::resolve(testCase.snapshot, "0.4.0", texts.l10n());
    EXPECT_EQ(rows, testCase.rows);
    EXPECT_EQ(rows, ChromeExtensionStatusResolver::resolve(testCase.snapshot, "0.4.0", texts.l10n()));
  }
}

TEST(ChromeExtensionStatusResolverTest, MinimumThatDoesNotParseMakesEveryVersionOutdated) {
  EchoTexts texts;
  const auto snapshot = installed({profile("Default", "Work", State::enabled("ext"))}, {extension("9.9.9")});
  EXPECT_EQ(ChromeExtensionStatusResolver::resolve(snapshot, "latest", texts.l10n()),
            std::vector{summary(Tone::stale, "extensionStatus.outdated")});
}

TEST(ChromeExtensionStatusResolverTest, ProfileRowsCarryTheAvatarColour) {
  EchoTexts texts;
  const auto snapshot = installed({profile("Default", "Work", State::notInstalled(), 0xFF336699u),
                                   profile("Profile 1", "Home", State::notInstalled())});
  const auto rows = ChromeExtensionStatusResolver::resolve(snapshot, "0.4.0", texts.l10n());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, "Google Chrome \u00B7 Work");
  EXPECT_EQ(rows[0].avatar, (ChromeExtensionRow::Avatar{"W", 0xFF336699u}));
  EXPECT_EQ(rows[1].avatar, (ChromeExtensionRow::Avatar{"H", std::nullopt}));
}

TEST(ChromeExtensionStatusResolverTest, AvatarInitialIsTheFirstCharacter) {
  struct InitialCase {
    std::string displayName;
    std::string directory;
    std::string initial;
  };
  const std::vector<InitialCase> cases = {
      {"  work ", "Default", "W"},
      {"\u00C9mile", "Default", "\u00C9"},
      {"\u00E9mile", "Default", "\u00E9"},                // not ASCII: left as it is
      {"e\u0301mile", "Default", "e\u0301"},              // a whole grapheme cluster
      {"\U0001F1EB\U0001F1F7 Paris", "Default", "\U0001F1EB\U0001F1F7"},
      {" \n\t", " profile 2 ", "P"},
      {"", "", "C"},
      {"  ", "\n", "C"},
      {"7 days", "Default", "7"},
  };
  for (const InitialCase& testCase : cases) {
    SCOPED_TRACE(testCase.displayName);
    EXPECT_EQ(ChromeExtensionStatusResolver::avatarInitial(profile(testCase.directory, testCase.displayName,
                                                                   State::notInstalled())),
              testCase.initial);
  }
}

TEST(ChromeExtensionStatusResolverTest, ActionTitlesAreTheirLocalisedKeys) {
  EchoTexts texts;
  EXPECT_EQ(Action::install(std::nullopt).title(texts.l10n()), "extensionStatus.action.install");
  EXPECT_EQ(Action::enableInChrome("Default", "x").title(texts.l10n()), "extensionStatus.action.enableInChrome");
  EXPECT_EQ(Action::connect().title(texts.l10n()), "extensionStatus.action.connect");
  EXPECT_EQ(Action::repair().title(texts.l10n()), "extensionStatus.action.repair");
}

}  // namespace
}  // namespace zelvora
