#include "Platform/Foundation/SystemLogger.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvora::foundation {
namespace {

struct CapturedLines {
  std::vector<std::string> lines;
  SystemLogSink sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

TEST(SystemLogger, VerboseLinesNameSubsystemCategoryAndLevel) {
  CapturedLines captured;
  const SystemLog log(/*verbose=*/true, captured.sink());
  const Logger capture = log.logger("capture");
  const Logger stage = log.logger("stage");

  capture.error("stream stopped\nretrying");
  stage.debug("slot 2 leased");

  EXPECT_EQ(captured.lines, (std::vector<std::string>{
                                "[com.zelvora.app:capture] error: stream stopped retrying",
                                "[com.zelvora.app:stage] debug: slot 2 leased",
                            }));
}

TEST(SystemLogger, QuietWithoutVerboseLogging) {
  CapturedLines captured;
  const SystemLog log(/*verbose=*/false, captured.sink());

  log.logger("capture").fault("lost");

  EXPECT_FALSE(log.isEnabled());
  EXPECT_TRUE(captured.lines.empty());
}

TEST(SystemLogger, StandardErrorIsTheDefaultDestination) {
  const SystemLog log(/*verbose=*/true);
  testing::internal::CaptureStderr();
  log.logger("hiding").notice("window 7 restored");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[com.zelvora.app:hiding] notice: window 7 restored\n");
}

}  // namespace
}  // namespace zelvora::foundation
