#include "Tessarine/FirstFrame.hpp"

#include "Tessarine/tests/HostTestSupport.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace zelvora {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::frame;

struct LaunchCase {
  const char* payload;
  bool launchApp;
};

class LaunchFlag : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchFlag, OnlyTheTopLevelBooleanTrueAsksForTheApplication) {
  const Bytes payload = bytesOf(GetParam().payload);
  EXPECT_EQ(asksToLaunchApp(payload), GetParam().launchApp) << GetParam().payload;
}

INSTANTIATE_TEST_SUITE_P(Payloads, LaunchFlag,
                         ::testing::Values(
                             LaunchCase{R"({"type":"hello","launchApp":true})", true},
                             LaunchCase{R"({"launch\u0041pp":true})", true},
                             LaunchCase{R"({"launchApp":false})", false},
                             LaunchCase{R"({"type":"hello"})", false},
                             LaunchCase{R"({"launchApp":"true"})", false},
                             LaunchCase{R"({"launchApp":1})", false},
                             LaunchCase{R"({"launchApp":null})", false},
                             LaunchCase{R"({"launchApp":{"launchApp":true}})", false},
                             LaunchCase{R"({"nested":{"launchApp":true}})", false},
                             LaunchCase{R"([{"launchApp":true}])", false},
                             LaunchCase{R"({"launchApp":true)", false},
                             LaunchCase{R"({"launchApp":true} trailing)", false},
                             LaunchCase{"", false}));

Result<FirstFrame, FirstFrameError> readFrom(const Bytes& input, testing::TempFolder& folder) {
  const int fd = testing::inputFile(folder, input);
  auto result = readFirstFrame(fd);
  ::close(fd);
  return result;
}

TEST(FirstFrame, InputEndingBeforeTheLengthIsACleanEnd) {
  testing::TempFolder folder;
  for (const Bytes& input : {Bytes{}, Bytes{0x05}, Bytes{0x05, 0x00, 0x00}}) {
    auto result = readFrom(input, folder);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), FirstFrameError::inputEnded) << input.size() << " bytes";
  }
}

TEST(FirstFrame, KeepsTheLengthBytesAndThePayloadAsReceived) {
  testing::TempFolder folder;
  const Bytes first = frame(R"({"launchApp":true})");
  auto result = readFrom(testing::concat({first, frame("next")}), folder);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->bytes, first);
  EXPECT_TRUE(result->launchApp);
}

TEST(FirstFrame, AnEmptyPayloadIsAFourByteFrameThatDoesNotLaunch) {
  testing::TempFolder folder;
  auto result = readFrom(Bytes{0, 0, 0, 0}, folder);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->bytes, (Bytes{0, 0, 0, 0}));
  EXPECT_FALSE(result->launchApp);
}

TEST(FirstFrame, AShortPayloadFails) {
  testing::TempFolder folder;
  Bytes input = frame(R"({"launchApp":true})");
  input.pop_back();
  auto result = readFrom(input, folder);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), FirstFrameError::payloadTruncated);
}

TEST(FirstFrame, ALengthOverSixteenMebibytesFailsBeforeReadingThePayload) {
  testing::TempFolder folder;
  const int fd = testing::inputFile(folder, Bytes{0x01, 0x00, 0x00, 0x01, '{'});
  auto result = readFirstFrame(fd);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), FirstFrameError::payloadTooLarge);
  std::uint8_t unread = 0;
  EXPECT_EQ(::read(fd, &unread, 1), 1);
  EXPECT_EQ(unread, '{');
  ::close(fd);
}

TEST(FirstFrame, ALengthOfExactlySixteenMebibytesIsRead) {
  testing::TempFolder folder;
  std::string payload = R"({"launchApp":true,"pad":")";
  payload.resize(maxFirstPayloadBytes - 2, 'x');
  payload += "\"}";
  auto result = readFrom(frame(payload), folder);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->bytes.size(), maxFirstPayloadBytes + 4);
  EXPECT_EQ((Bytes(result->bytes.begin(), result->bytes.begin() + 4)), (Bytes{0, 0, 0, 1}));
  EXPECT_TRUE(result->launchApp);
}

}  // namespace
}  // namespace zelvora
