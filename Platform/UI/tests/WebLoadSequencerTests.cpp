// A main-frame load's events come out in the web view order whatever order the engine reports in.
#include "Platform/UI/Web/WebLoadSequencer.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Web/tests/WebPortTestSupport.hpp"

namespace zelvora::ui {
namespace {

using contract::navigationLines;

constexpr int kEngineAborted = -3;

enum class Report { documentCreated, ended200, ended403, ended503, failedRefused, failedAborted, stopped, timedOutThenStopped };

std::vector<WebViewEvent> apply(WebLoadSequencer& loads, Report report) {
  switch (report) {
    case Report::documentCreated: return loads.documentCreated();
    case Report::ended200: return loads.ended(200);
    case Report::ended403: return loads.ended(403);
    case Report::ended503: return loads.ended(503);
    case Report::failedRefused: return loads.failed("NSURLErrorDomain", -102, kEngineAborted);
    case Report::failedAborted: return loads.failed("NSURLErrorDomain", kEngineAborted, kEngineAborted);
    case Report::stopped: return loads.stopped();
    case Report::timedOutThenStopped: loads.timedOut(); return loads.stopped();
  }
  return {};
}

struct SequenceCase {
  const char* name;
  std::vector<Report> reports;
  std::vector<std::string> events;
};

TEST(WebLoadSequencer, EngineReportsInEitherOrderGiveTheViewsOrder) {
  const std::vector<SequenceCase> cases = {
      {"200, document first", {Report::documentCreated, Report::ended200}, {"policy 200", "commit", "finish"}},
      {"403, document first", {Report::documentCreated, Report::ended403}, {"policy 403", "commit", "finish"}},
      {"403, document after the failed load", {Report::ended403, Report::documentCreated}, {"policy 403", "commit", "finish"}},
      {"503, document after", {Report::ended503, Report::documentCreated}, {"policy 503", "commit", "finish"}},
      {"refused connection", {Report::failedRefused, Report::documentCreated}, {"fail NSURLErrorDomain -102"}},
      {"aborted by a newer load", {Report::failedAborted}, {"fail NSURLErrorDomain -999"}},
      {"stopped", {Report::stopped, Report::ended200}, {"fail NSURLErrorDomain -999"}},
      {"timed out", {Report::timedOutThenStopped}, {"fail NSURLErrorDomain -1001"}},
      {"reports after the outcome", {Report::documentCreated, Report::ended200, Report::documentCreated, Report::stopped},
       {"policy 200", "commit", "finish"}},
  };
  for (const auto& entry : cases) {
    WebLoadSequencer loads;
    loads.started();
    std::vector<WebViewEvent> events;
    for (Report report : entry.reports) {
      auto more = apply(loads, report);
      events.insert(events.end(), more.begin(), more.end());
    }
    EXPECT_EQ(navigationLines(events), entry.events) << entry.name;
    EXPECT_FALSE(loads.isLoading()) << entry.name;
  }
}

TEST(WebLoadSequencer, ANewLoadDropsWhatTheOldOneAwaited) {
  WebLoadSequencer loads;
  loads.started();
  EXPECT_TRUE(loads.documentCreated().empty());
  loads.started();
  EXPECT_TRUE(loads.ended(200).empty());
  EXPECT_TRUE(loads.isLoading());
  EXPECT_EQ(navigationLines(loads.documentCreated()), (std::vector<std::string>{"policy 200", "commit", "finish"}));
}

TEST(WebLoadSequencer, NothingIsReportedWithoutALoad) {
  WebLoadSequencer loads;
  EXPECT_TRUE(loads.documentCreated().empty());
  EXPECT_TRUE(loads.ended(200).empty());
  EXPECT_TRUE(loads.stopped().empty());
  EXPECT_FALSE(loads.isLoading());
}

}  // namespace
}  // namespace zelvora::ui
