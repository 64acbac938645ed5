#include "PinCore/TargetSpec.hpp"

#include <gtest/gtest.h>

#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

ElementFingerprint fingerprint(std::string role, Rect frame) {
  ElementFingerprint result;
  result.role = std::move(role);
  result.frameInWindow = frame;
  return result;
}

TEST(TargetSpecTests, everyKindRoundTripsThroughItsOneKeyObject) {
  ElementFingerprint detailed = fingerprint("AXButton", Rect(12, 40, 90, 24));
  detailed.subrole = "AXToggle";
  detailed.label = "Bold";
  detailed.ancestorRoles = {"AXToolbar", "AXWindow"};
  const TargetSpec targets[] = {
      TargetSpec::element(detailed),
      TargetSpec::anchoredRegion(fingerprint("AXGroup", Rect(5, 30, 400, 300)), Rect(10, 10, 200, 100)),
      TargetSpec::fixedRegion(Rect(15, 40, 200, 100)),
      TargetSpec::textAnchored(TextAnchor{"Total", Rect(1, 2, 30, 12)}, Rect(0, 0, 120, 60)),
      TargetSpec::window(),
  };
  for (const TargetSpec& target : targets) {
    const json written = encode(target).value();
    ASSERT_EQ(written.size(), 1u) << written;
    EXPECT_EQ(decode<TargetSpec>(written).value(), target) << written;
  }
  EXPECT_EQ(encode(TargetSpec::fixedRegion(Rect(15, 40, 200, 100))).value(),
            json::parse(R"({"fixedRegion": {"_0": [[15, 40], [200, 100]]}})"));
  EXPECT_EQ(encode(TargetSpec::window()).value(), json::parse(R"({"window": {}})"));
  EXPECT_EQ(encode(TargetSpec::textAnchored(TextAnchor{"Total", Rect(1, 2, 30, 12)}, Rect(0, 0, 120, 60))).value(),
            json::parse(R"({"textAnchored": {"anchor": {"text": "Total", "rect": [[1, 2], [30, 12]]},
                                             "region": [[0, 0], [120, 60]]}})"));
}

TEST(TargetSpecTests, readingFollowsTheOneKeyRule) {
  EXPECT_EQ(decodeText<TargetSpec>(R"({"window": {"ignored": 1}, "note": "x"})").value(), TargetSpec::window());
  for (const char* text : {R"({})", R"({"element": {}, "window": {}})", R"({"window": {}, "fixedRegion": {}})"}) {
    const auto result = decodeText<TargetSpec>(text);
    ASSERT_FALSE(result) << text;
    EXPECT_EQ(result.error().kind, DecodingErrorKind::typeMismatch) << text;
    EXPECT_EQ(result.error().description, kInvalidNumberOfKeys) << text;
  }
}

TEST(TargetSpecTests, missingOrMistypedPayloadsFail) {
  for (const char* text : {
           R"({"window": null})",
           R"({"window": []})",
           R"({"fixedRegion": {}})",
           R"({"fixedRegion": {"_0": [[1, 2]]}})",
           R"({"anchoredRegion": {"offset": [[0, 0], [1, 1]]}})",
           R"({"textAnchored": {"anchor": {"text": "a", "rect": [[0, 0], [1, 1]]}}})",
           R"({"element": {"_0": {"role": "AXButton"}}})",
       }) {
    EXPECT_FALSE(decodeText<TargetSpec>(text)) << text;
  }
}

TEST(TargetSpecTests, aWindowSizedAnchorBecomesTheFixedRegionItCovers) {
  const Size window{800, 600};
  struct Case {
    const char* name;
    TargetSpec target;
    TargetSpec expected;
  };
  const Case cases[] = {
      {"the window itself as anchor",
       TargetSpec::anchoredRegion(fingerprint("AXWindow", Rect(5, 30, 10, 10)), Rect(10, 10, 200, 100)),
       TargetSpec::fixedRegion(Rect(15, 40, 200, 100))},
      {"an anchor within two points of the window",
       TargetSpec::anchoredRegion(fingerprint("AXGroup", Rect(1, -1, 801, 599)), Rect(10, 10, 200, 100)),
       TargetSpec::fixedRegion(Rect(11, 9, 200, 100))},
      {"an anchor three points off stays",
       TargetSpec::anchoredRegion(fingerprint("AXGroup", Rect(3, 0, 800, 600)), Rect(10, 10, 200, 100)),
       TargetSpec::anchoredRegion(fingerprint("AXGroup", Rect(3, 0, 800, 600)), Rect(10, 10, 200, 100))},
      {"elements stay", TargetSpec::element(fingerprint("AXWindow", Rect(0, 0, 800, 600))),
       TargetSpec::element(fingerprint("AXWindow", Rect(0, 0, 800, 600)))},
      {"fixed regions stay", TargetSpec::fixedRegion(Rect(0, 0, 800, 600)), TargetSpec::fixedRegion(Rect(0, 0, 800, 600))},
      {"text anchors stay", TargetSpec::textAnchored(TextAnchor{"a", Rect(0, 0, 800, 600)}, Rect(0, 0, 800, 600)),
       TargetSpec::textAnchored(TextAnchor{"a", Rect(0, 0, 800, 600)}, Rect(0, 0, 800, 600))},
      {"windows stay", TargetSpec::window(), TargetSpec::window()},
  };
  for (const Case& test : cases) EXPECT_EQ(test.target.droppingWindowSizedAnchor(window), test.expected) << test.name;
}

TEST(TargetSpecTests, onlyFixedAndTextAnchoredRegionsCanFollowContent) {
  EXPECT_TRUE(TargetSpec::fixedRegion(Rect(0, 0, 1, 1)).canFollowContent());
  EXPECT_TRUE(TargetSpec::textAnchored(TextAnchor{"a", Rect()}, Rect()).canFollowContent());
  EXPECT_FALSE(TargetSpec::window().canFollowContent());
  EXPECT_FALSE(TargetSpec::element(fingerprint("AXButton", Rect())).canFollowContent());
  EXPECT_FALSE(TargetSpec::anchoredRegion(fingerprint("AXGroup", Rect()), Rect()).canFollowContent());
}

}  // namespace
}  // namespace zelvora
