// The "pinLayout" bodies come from the page: what is taken and what is dropped.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "PinUI/WebLayoutMessage.hpp"

using namespace zelvora;

namespace {

TEST(WebLayoutMessageTest, AReportNeedsFourFiniteNumbers) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    nlohmann::json body;
    std::optional<Rect> rect;
  };
  const Case cases[] = {
      {{{"status", "ok"}, {"x", 10}, {"y", -20.5}, {"width", 120}, {"height", 40}}, Rect{10, -20.5, 120, 40}},
      {{{"status", "ok"}, {"x", 10}, {"y", 20}, {"width", 120}}, std::nullopt},
      {{{"status", "ok"}, {"x", "10"}, {"y", 20}, {"width", 120}, {"height", 40}}, std::nullopt},
      {{{"status", "ok"}, {"x", 10}, {"y", 20}, {"width", infinity}, {"height", 40}}, std::nullopt},
      {{{"status", "ok"}, {"x", -infinity}, {"y", 20}, {"width", 120}, {"height", 40}}, std::nullopt},
      {{{"status", "ok"}, {"x", 10}, {"y", nan}, {"width", 120}, {"height", 40}}, std::nullopt},
      {{{"status", "ok"}, {"x", nullptr}, {"y", 20}, {"width", 120}, {"height", 40}}, std::nullopt},
      {nlohmann::json::array({10, 20, 120, 40}), std::nullopt},
  };
  for (const auto& [body, rect] : cases) {
    EXPECT_EQ(WebLayoutMessage::reportedRect(body), rect) << body.dump();
  }
}

TEST(WebLayoutMessageTest, AMirrorInputNeedsAnIntegralElementNumberInsideTheRange) {
  struct Case {
    nlohmann::json mid;
    std::optional<std::int64_t> nodeID;
  };
  const Case cases[] = {
      {7, 7},
      {-3, -3},
      {42.0, 42},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()},
      {std::uint64_t(9223372036854775808u), std::nullopt},
      {std::numeric_limits<std::uint64_t>::max(), std::nullopt},
      {9223372036854775808.0, std::nullopt},
      {-9.3e18, std::nullopt},
      {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {2.5, std::nullopt},
      {"7", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& [mid, nodeID] : cases) {
    nlohmann::json body = nlohmann::json::parse(R"({"status":"mirrorInput","input":{"kind":"click","x":3,"y":4}})");
    body["mid"] = mid;
    const auto input = WebLayoutMessage::mirrorInput(body);
    ASSERT_EQ(input.has_value(), nodeID.has_value()) << mid.dump();
    if (!input) continue;
    EXPECT_EQ(input->nodeID, *nodeID) << mid.dump();
    EXPECT_EQ(input->input.kind, WebMirrorInput::Kind::click);
    EXPECT_EQ(input->input.x, 3);
  }
}

TEST(WebLayoutMessageTest, AMirrorInputThatDoesNotDecodeIsDropped) {
  for (const char* body : {R"({"mid":1})", R"({"mid":1,"input":"click"})", R"({"mid":1,"input":{"kind":"teleport"}})"}) {
    EXPECT_FALSE(WebLayoutMessage::mirrorInput(nlohmann::json::parse(body))) << body;
  }
}

TEST(WebLayoutMessageTest, OnlyWebAddressesGoOutside) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/x", true},   {"http://example.com", true},     {"HTTPS://example.com", false},
      {"mailto:a@b", false},             {"javascript:alert(1)", false},   {"file:///etc/passwd", false},
      {"https://", false},               {"https://exa mple.com", false},  {"data:text/html,hi", false},
  };
  for (const auto& [url, opens] : cases) {
    const nlohmann::json body = {{"status", "openExternal"}, {"url", url}};
    EXPECT_EQ(WebLayoutMessage::externalURL(body).has_value(), opens) << url;
  }
  EXPECT_FALSE(WebLayoutMessage::externalURL(nlohmann::json::parse(R"({"url":5})")));
}

}  // namespace
