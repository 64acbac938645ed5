#include "PinBridge/NativeMessagingFraming.hpp"

#include <gtest/gtest.h>

#include <string>

#include "PinBridge/BridgeConstants.hpp"

namespace zelvora {
namespace {

using NativeMessagingFraming::decodeFrames;
using NativeMessagingFraming::encode;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

const Bytes pingFrame{0x0F, 0x00, 0x00, 0x00, 0x7B, 0x22, 0x74, 0x79, 0x70, 0x65,
                      0x22, 0x3A, 0x22, 0x70, 0x69, 0x6E, 0x67, 0x22, 0x7D};

std::vector<Bytes> decodeAll(Bytes& buffer) {
  auto frames = decodeFrames(buffer, BridgeConstants::maxInboundBytes);
  EXPECT_TRUE(frames.has_value());
  return frames.value_or(std::vector<Bytes>{});
}

TEST(NativeMessagingFraming, EncodesThePingFrameByteForByte) {
  EXPECT_EQ(encode(bytesOf(R"({"type":"ping"})")), pingFrame);
  EXPECT_EQ(encode({}), (Bytes{0, 0, 0, 0}));
}

TEST(NativeMessagingFraming, EncodesTheLargestOutboundPayloadWithItsLength) {
  Bytes payload(BridgeConstants::maxOutboundBytes, 0xAB);
  Bytes frame = encode(payload);
  ASSERT_EQ(frame.size(), payload.size() + 4);
  EXPECT_EQ((Bytes(frame.begin(), frame.begin() + 4)), (Bytes{0x00, 0x00, 0x10, 0x00}));
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), frame.begin() + 4));
}

TEST(NativeMessagingFraming, ShortBuffersWaitUnchanged) {
  for (std::size_t size = 0; size < 4; ++size) {
    Bytes buffer(pingFrame.begin(), pingFrame.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_TRUE(decodeAll(buffer).empty());
    EXPECT_EQ(buffer.size(), size);
  }
}

TEST(NativeMessagingFraming, AZeroLengthFrameIsOneEmptyPayload) {
  Bytes buffer{0, 0, 0, 0, 0x2B};
  auto frames = decodeAll(buffer);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].empty());
  EXPECT_EQ(buffer, Bytes{0x2B});
}

TEST(NativeMessagingFraming, FramesSplitAtEveryByteBoundaryDecodeTheSame) {
  Bytes stream = pingFrame;
  Bytes second = encode(bytesOf(R"({"type":"pong"})"));
  stream.insert(stream.end(), second.begin(), second.end());
  Bytes empty = encode({});
  stream.insert(stream.end(), empty.begin(), empty.end());
  const std::vector<Bytes> expected{bytesOf(R"({"type":"ping"})"), bytesOf(R"({"type":"pong"})"), Bytes{}};

  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    for (std::size_t secondCut = cut; secondCut <= stream.size(); ++secondCut) {
      Bytes buffer;
      std::vector<Bytes> frames;
      for (auto [from, to] : {std::pair{std::size_t{0}, cut}, {cut, secondCut}, {secondCut, stream.size()}}) {
        buffer.insert(buffer.end(), stream.begin() + static_cast<std::ptrdiff_t>(from),
                      stream.begin() + static_cast<std::ptrdiff_t>(to));
        for (auto& frame : decodeAll(buffer)) frames.push_back(std::move(frame));
      }
      EXPECT_EQ(frames, expected) << "cuts at " << cut << " and " << secondCut;
      EXPECT_TRUE(buffer.empty());
    }
  }
}

TEST(NativeMessagingFraming, KeepsAnIncompleteTailAfterCompleteFrames) {
  Bytes buffer = pingFrame;
  buffer.insert(buffer.end(), pingFrame.begin(), pingFrame.end());
  buffer.push_back(0x2B);
  buffer.push_back(0x00);
  auto frames = decodeAll(buffer);
  EXPECT_EQ(frames.size(), 2u);
  EXPECT_EQ(buffer, (Bytes{0x2B, 0x00}));
}

TEST(NativeMessagingFraming, ALengthAtTheLimitWaitsAndOneMoreFailsAtOnce) {
  Bytes atLimit{0x00, 0x00, 0x00, 0x01};
  EXPECT_TRUE(decodeAll(atLimit).empty());
  EXPECT_EQ(atLimit.size(), 4u);

  Bytes overLimit = pingFrame;  // a complete frame before the oversized one is not delivered either
  overLimit.insert(overLimit.end(), {0x01, 0x00, 0x00, 0x01});
  const Bytes before = overLimit;
  auto result = decodeFrames(overLimit, BridgeConstants::maxInboundBytes);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), FramingError{16'777'217});
  EXPECT_EQ(overLimit, before);
}

TEST(NativeMessagingFraming, APayloadOfExactlyTheLimitIsDelivered) {
  const std::size_t limit = BridgeConstants::maxInboundBytes;
  Bytes payload(limit, 0x41);
  Bytes buffer = encode(payload);
  auto frames = decodeFrames(buffer, limit);
  ASSERT_TRUE(frames.has_value());
  ASSERT_EQ(frames->size(), 1u);
  EXPECT_EQ(frames->front(), payload);

  EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace zelvora
