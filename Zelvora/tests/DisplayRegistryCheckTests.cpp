// The display registry check over a scripted scan, alerts and administrator runner: what it logs,
// asks and runs for each outcome.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinCore/testing/RunInTest.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/DisplayRegistryCheck.hpp"

namespace zelvora {
namespace {

using foundation::ProcessError;
using foundation::ProcessOutcome;
using foundation::ProcessRequest;
using RunResult = Result<ProcessOutcome, ProcessError>;

class ScriptedRunner final : public foundation::ProcessRunner {
 public:
  explicit ScriptedRunner(RunResult answer) : answer_(std::move(answer)) {}
  std::vector<ProcessRequest> requests;
  runtime::Async<RunResult> run(ProcessRequest request) override {
    requests.push_back(std::move(request));
    co_return answer_;
  }

 private:
  RunResult answer_;
};

const DisplayRegistryHealth kHealthy(std::int64_t{4096}, {});
// More own profiles than the stage has serial numbers for.
DisplayRegistryHealth manyProfilesWithoutCacheSize() {
  std::vector<std::string> names;
  for (int index = 0; index < 40; ++index) names.push_back("Zelvora-" + std::to_string(index) + ".icc");
  return DisplayRegistryHealth(std::nullopt, names);
}
const DisplayRegistryHealth kBloatedWithoutSize = manyProfilesWithoutCacheSize();
const DisplayRegistryHealth kBloated(std::int64_t{2'000'000}, {"Zelvora-1.icc"});
const DisplayRegistryHealth kCleaned(std::int64_t{0}, {});

struct Outcome {
  std::vector<std::string> log;
  std::vector<ui::AlertSpec> alerts;
  std::vector<ProcessRequest> requests;
  // "activate" and "alert" in the order they happened.
  std::vector<std::string> steps;
};

Outcome runCheck(DisplayRegistryHealth health, int answer, std::optional<RunResult> runnerAnswer) {
  runtime::TestEnv env;
  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  std::optional<ScriptedRunner> runner;
  if (runnerAnswer) runner.emplace(*runnerAnswer);
  Outcome outcome;
  int scans = 0;
  DisplayRegistryCheck::Services services{
      l10n,
      [&] { return scans++ == 0 ? health : kCleaned; },
      [&](const std::string& line) { outcome.log.push_back(line); },
      [&](const ui::AlertSpec& alert) {
        outcome.alerts.push_back(alert);
        outcome.steps.emplace_back("alert");
        return outcome.alerts.size() == 1 ? answer : ui::alertFirstButtonReturn;
      },
      [&] { outcome.steps.emplace_back("activate"); },
      runner ? &*runner : nullptr};
  EXPECT_TRUE(testing::runInTest(env, DisplayRegistryCheck::runOnLaunch(services)));
  if (runner) outcome.requests = runner->requests;
  return outcome;
}

TEST(DisplayRegistryCheckTest, LogsAsksAndCleansAsTheAnswersGo) {
  const int clean = ui::alertFirstButtonReturn;
  const int later = ui::alertFirstButtonReturn + 1;
  const RunResult ran = ProcessOutcome{.exitStatus = 0, .killedByWatchdog = false, .output = {}};
  const RunResult dismissed = ProcessOutcome{.exitStatus = 126, .killedByWatchdog = false, .output = {}};
  const RunResult refused = ProcessOutcome{.exitStatus = 127, .killedByWatchdog = false, .output = "Not authorized.\n"};
  const RunResult silent = ProcessOutcome{.exitStatus = 1, .killedByWatchdog = false, .output = {}};
  const RunResult killed = ProcessOutcome{.exitStatus = std::nullopt, .killedByWatchdog = false, .output = {}};
  const RunResult cannotStart = make_unexpected(ProcessError::cannotStart);
  const L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  const std::string failedTitle = l10n.string("displayRegistry.failed.title");
  const std::string failedMessage = l10n.string("displayRegistry.failed.message");

  struct Case {
    const char* name;
    DisplayRegistryHealth health;
    int answer;
    std::optional<RunResult> runner;
    // How many removals the runner was asked for.
    std::size_t runs;
    std::vector<std::string> log;
    // The informative texts of the alerts shown, in order.
    std::vector<std::string> alerts;
  };
  const std::vector<Case> cases{
      {"healthy: one line, nothing shown", kHealthy, clean, ran, 0,
       {"display registry: cacheBytes=4096 ownProfiles=0 bloated=false"}, {}},
      {"later: nothing more", kBloated, later, ran, 0,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"})}},
      {"no size: the message without it", kBloatedWithoutSize, later, ran, 0,
       {"display registry: cacheBytes=- ownProfiles=40 bloated=true"}, {l10n.string("displayRegistry.message")}},
      {"cleaned: a second scan is logged", kBloated, clean, ran, 1,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true",
        "display registry: cleaned cacheBytes=0 ownProfiles=0"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"})}},
      {"prompt dismissed: the cancel code, no alert", kBloated, clean, dismissed, 1,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true", "display registry: cleanup failed code=-128"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"})}},
      {"refused: its own text", kBloated, clean, refused, 1,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true", "display registry: cleanup failed code=127"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"}), "Not authorized."}},
      {"a failure without text: the general message", kBloated, clean, silent, 1,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true", "display registry: cleanup failed code=1"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"}), failedMessage}},
      {"ended by a signal: no code", kBloated, clean, killed, 1,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true", "display registry: cleanup failed code=-"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"}), failedMessage}},
      {"pkexec cannot start: a failure", kBloated, clean, cannotStart, 1,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true", "display registry: cleanup failed code=-"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"}), failedMessage}},
      // Nothing ran, so nothing was cleaned: said as a failure, never as a clean.
      {"no pkexec: a failure, not a clean", kBloated, clean, std::nullopt, 0,
       {"display registry: cacheBytes=2000000 ownProfiles=1 bloated=true", "display registry: cleanup failed code=-"},
       {l10n.format("displayRegistry.message.withSize", {"2 MB"}), failedMessage}},
  };
  ASSERT_TRUE(kBloatedWithoutSize.isBloated());
  for (const auto& c : cases) {
    const auto outcome = runCheck(c.health, c.answer, c.runner);
    EXPECT_EQ(outcome.log, c.log) << c.name;
    std::vector<std::string> shown;
    for (const auto& alert : outcome.alerts) shown.push_back(alert.informative);
    EXPECT_EQ(shown, c.alerts) << c.name;
    EXPECT_EQ(outcome.requests.size(), c.runs) << c.name;
    // The application comes forward once, for the question, before it is shown; the failure alert
    // follows without another activation, and a healthy registry brings nothing forward.
    std::vector<std::string> steps;
    if (!c.alerts.empty()) steps.emplace_back("activate");
    steps.insert(steps.end(), c.alerts.size(), "alert");
    EXPECT_EQ(outcome.steps, steps) << c.name;
    if (outcome.alerts.size() == 2) {
      EXPECT_EQ(outcome.alerts[1].message, failedTitle) << c.name;
    }
  }
}

TEST(DisplayRegistryCheckTest, TheRemovalRunsUnderPkexecAsOneArgumentVector) {
  const RunResult ran = ProcessOutcome{.exitStatus = 0, .killedByWatchdog = false, .output = {}};
  const auto outcome = runCheck(kBloated, ui::alertFirstButtonReturn, ran);
  ASSERT_EQ(outcome.requests.size(), 1u);
  EXPECT_EQ(outcome.requests[0].executable, "/usr/bin/pkexec");
  EXPECT_EQ(outcome.requests[0].arguments, (std::vector<std::string>{"/bin/sh", "-c", kBloated.cleanupCommand()}));
  EXPECT_TRUE(outcome.requests[0].capturesErrorOutput);
}

TEST(DisplayRegistryCheckTest, ByteCountsReadAsFileSizes) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  for (const auto& c : {Case{0, "0 bytes"}, Case{1, "1 byte"}, Case{999, "999 bytes"}, Case{1000, "1 KB"},
                        Case{131072, "131 KB"}, Case{999'499, "999 KB"}, Case{999'500, "1 MB"}, Case{2'000'000, "2 MB"},
                        Case{1'550'000, "1.6 MB"}, Case{3'250'000'000, "3.25 GB"}}) {
    EXPECT_EQ(DisplayRegistryCheck::formatByteCount(c.bytes), c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace zelvora
