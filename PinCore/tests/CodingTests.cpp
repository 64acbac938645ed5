#include "PinCore/Coding/Document.hpp"
#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Date.hpp"
#include "PinCore/PinID.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace zelvora {

// A small record and enumeration standing in for the stored values built on these helpers.
enum class Placement { window, fixedRegion };

struct Sample {
  Placement placement = Placement::window;
  Rect region;
  std::optional<std::string> note;
  Date createdAt;
  friend bool operator==(const Sample&, const Sample&) = default;
};

constexpr std::array<std::string_view, 2> kPlacementCases{"window", "fixedRegion"};

Placement decodeValue(const coding::Reader& reader, std::type_identity<Placement>) {
  const auto [index, payload] = reader.singleCase(kPlacementCases);
  if (index == 1) payload["_0"].number();  // a payload field, required
  return static_cast<Placement>(index);
}

Sample decodeValue(const coding::Reader& reader, std::type_identity<Sample>) {
  return Sample{reader.decode<Placement>("placement"), coding::readRectArray(reader["region"]),
                reader.decodeOptional<std::string>("note"), reader.decode<Date>("createdAt")};
}

void to_json(nlohmann::json& json, const Sample& sample) {
  json = {{"placement", {{kPlacementCases[static_cast<std::size_t>(sample.placement)], nlohmann::json::object()}}},
          {"region", coding::rectArray(sample.region)},
          {"createdAt", sample.createdAt}};
  if (sample.note) json["note"] = *sample.note;
}

namespace {

constexpr const char* kLowerCaseUuid = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
constexpr const char* kUpperCaseUuid = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

TEST(PinIDCodingTests, readsEitherCaseAndWritesUpperCase) {
  const auto id = decode<PinID>(nlohmann::json{{"rawValue", kLowerCaseUuid}});
  ASSERT_TRUE(id);
  EXPECT_EQ(id->description(), kUpperCaseUuid);
  EXPECT_EQ(nlohmann::json(*id), (nlohmann::json{{"rawValue", kUpperCaseUuid}}));
  EXPECT_EQ(decode<PinID>(nlohmann::json(*id)), id);
  EXPECT_EQ(*id, PinID(*Uuid::parse(kUpperCaseUuid)));
  EXPECT_EQ(std::hash<PinID>{}(*id), std::hash<PinID>{}(PinID(*Uuid::parse(kUpperCaseUuid))));
}

TEST(PinIDCodingTests, rejectsWhatIsNoIdentifier) {
  struct Case {
    nlohmann::json json;
    DecodingErrorKind kind;
    const char* path;
  };
  const Case cases[] = {
      {{{"rawValue", "not-a-uuid"}}, DecodingErrorKind::dataCorrupted, "rawValue"},
      {{{"rawValue", "E621E1F8C36C495A93FC0C247A3E6E5F"}}, DecodingErrorKind::dataCorrupted, "rawValue"},
      {{{"rawValue", 12}}, DecodingErrorKind::typeMismatch, "rawValue"},
      {{{"rawValue", nullptr}}, DecodingErrorKind::valueNotFound, "rawValue"},
      {nlohmann::json::object(), DecodingErrorKind::keyNotFound, ""},
      {kUpperCaseUuid, DecodingErrorKind::typeMismatch, ""},
  };
  for (const Case& test : cases) {
    const auto id = decode<PinID>(test.json);
    ASSERT_FALSE(id) << test.json;
    EXPECT_EQ(id.error().kind, test.kind) << test.json;
    EXPECT_EQ(id.error().codingPath.text(), test.path) << test.json;
  }
}

TEST(OneKeyEnumerationTests, theOneCaseKeyDecidesAndOtherKeysAreIgnored) {
  for (const char* text : {R"({"window":{}})", R"({"window":{"x":1}})", R"({"window":{},"note":1})"}) {
    EXPECT_EQ(decodeText<Placement>(text), Placement::window) << text;
  }
  EXPECT_EQ(decodeText<Placement>(R"({"fixedRegion":{"_0":3}})"), Placement::fixedRegion);
}

TEST(OneKeyEnumerationTests, failuresNameTheirPlace) {
  struct Case {
    const char* text;
    DecodingErrorKind kind;
    const char* path;
    std::optional<std::string> description;
  };
  const Case cases[] = {
      {R"({"placement":{},"region":[[0,0],[1,1]],"createdAt":0})", DecodingErrorKind::typeMismatch, "placement",
       kInvalidNumberOfKeys},
      {R"({"placement":{"window":{},"fixedRegion":{"_0":1}},"region":[[0,0],[1,1]],"createdAt":0})",
       DecodingErrorKind::typeMismatch, "placement", kInvalidNumberOfKeys},
      {R"({"placement":{"window":1},"region":[[0,0],[1,1]],"createdAt":0})", DecodingErrorKind::typeMismatch,
       "placement.window", std::nullopt},
      {R"({"placement":{"window":null},"region":[[0,0],[1,1]],"createdAt":0})", DecodingErrorKind::valueNotFound,
       "placement.window", std::nullopt},
      {R"({"placement":{"fixedRegion":{}},"region":[[0,0],[1,1]],"createdAt":0})", DecodingErrorKind::keyNotFound,
       "placement.fixedRegion", std::nullopt},
      {R"({"placement":[],"region":[[0,0],[1,1]],"createdAt":0})", DecodingErrorKind::typeMismatch, "placement",
       std::nullopt},
  };
  for (const Case& test : cases) {
    const auto sample = decodeText<Sample>(test.text);
    ASSERT_FALSE(sample) << test.text;
    EXPECT_EQ(sample.error().kind, test.kind) << test.text;
    EXPECT_EQ(sample.error().codingPath.text(), test.path) << test.text;
    if (test.description) {
      EXPECT_EQ(sample.error().description, *test.description) << test.text;
    }
  }
}

TEST(GeometryCodingTests, rectanglesAreArraysOfAPointAndASize) {
  const auto json = nlohmann::json::parse("[[10,20],[300,200]]");
  const auto rect = coding::readRectArray(coding::Reader(json));
  EXPECT_EQ(rect, Rect(10, 20, 300, 200));
  EXPECT_EQ(coding::rectArray(rect), json);
  // Extra elements are ignored.
  const auto longer = nlohmann::json::parse("[[10,20,7],[300,200,9],[1]]");
  EXPECT_EQ(coding::readRectArray(coding::Reader(longer)), Rect(10, 20, 300, 200));
}

TEST(GeometryCodingTests, shortOrMistypedArraysFail) {
  for (const char* region : {"[[10,20]]", "[[10],[300,200]]", "[]", "[[10,20],[300,\"a\"]]", "{\"x\":1}"}) {
    const std::string text = std::string(R"({"placement":{"window":{}},"createdAt":0,"region":)") + region + "}";
    const auto sample = decodeText<Sample>(text);
    ASSERT_FALSE(sample) << region;
    EXPECT_EQ(sample.error().codingPath.keys.front(), CodingKey("region")) << region;
  }
  const auto sample = decodeText<Sample>(R"({"placement":{"window":{}},"createdAt":0,"region":[[10,20],[300,"a"]]})");
  EXPECT_EQ(sample.error().codingPath.text(), "region[1][1]");
}

TEST(DateCodingTests, datesCountSecondsFromTheStartOf2001) {
  EXPECT_EQ(Date{0}.secondsSince1970(), 978307200);
  EXPECT_EQ(decodeText<Date>("-1.5"), Date{-1.5});
  EXPECT_EQ(decodeText<Date>("-1.5")->secondsSince1970(), 978307198.5);
  EXPECT_EQ(Date::fromSecondsSince1970(0).secondsSinceReferenceDate, -978307200);
  EXPECT_EQ(nlohmann::json(Date{12.25}).dump(), "12.25");
}

TEST(RecordCodingTests, anEmptyOptionalIsLeftOutAndNullReadsAsMissing) {
  const Sample sample{Placement::window, Rect(1, 2, 3, 4), std::nullopt, Date{5}};
  const auto json = encode(sample);
  ASSERT_TRUE(json);
  EXPECT_FALSE(json->contains("note"));
  EXPECT_EQ(decode<Sample>(*json), sample);
  nlohmann::json withNull = *json;
  withNull["note"] = nullptr;
  EXPECT_EQ(decode<Sample>(withNull), sample);
  withNull["note"] = 7;
  EXPECT_EQ(decode<Sample>(withNull).error().kind, DecodingErrorKind::typeMismatch);
}

TEST(StoredDocumentTests, writesPrettyPrintedWithSortedKeys) {
  const Sample sample{Placement::fixedRegion, Rect(1, 2, 3, 4), "a", Date{5}};
  const auto text = encode(sample).and_then([](const nlohmann::json& json) {
    return storedDocumentText(json);
  });
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, R"({
  "createdAt": 5.0,
  "note": "a",
  "placement": {
    "fixedRegion": {}
  },
  "region": [
    [
      1.0,
      2.0
    ],
    [
      3.0,
      4.0
    ]
  ]
})");
  EXPECT_EQ(compactText(nlohmann::json{{"b", 1}, {"a", true}}), R"({"a":true,"b":1})");
}

TEST(StoredDocumentTests, aNumberJsonCannotHoldFailsTheWholeWriteWithItsPath) {
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    const Sample sample{Placement::window, Rect(1, 2, bad, 4), std::nullopt, Date{5}};
    const auto json = encode(sample);
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().kind, EncodingErrorKind::invalidValue);
    EXPECT_EQ(json.error().codingPath.text(), "region[1][0]");
    EXPECT_FALSE(storedDocumentText(nlohmann::json{{"list", {1, bad}}}));
  }
}

TEST(StoredDocumentTests, textThatIsNotJsonIsCorruptedData) {
  for (const char* text : {"", "{", "not json", "{\"a\":1,}"}) {
    const auto json = parseDocument(text);
    ASSERT_FALSE(json) << text;
    EXPECT_EQ(json.error().kind, DecodingErrorKind::dataCorrupted);
  }
}

TEST(NumberCodingTests, wholeNumbersMustFitTheirType) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"0", 0u},          {"4294967295", 4294967295u}, {"3.0", 3u},       {"4294967296", std::nullopt},
      {"-1", std::nullopt}, {"1.5", std::nullopt},     {"\"1\"", std::nullopt}, {"true", std::nullopt},
  };
  for (const Case& test : cases) {
    const auto value = decodeText<std::uint32_t>(test.text);
    if (test.expected) {
      EXPECT_EQ(value, *test.expected) << test.text;
    } else {
      EXPECT_FALSE(value) << test.text;
    }
  }
  EXPECT_EQ(decodeText<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(decodeText<std::uint32_t>("1.5").error().kind, DecodingErrorKind::dataCorrupted);
  EXPECT_EQ(decodeText<std::uint32_t>("\"1\"").error().kind, DecodingErrorKind::typeMismatch);
}

}  // namespace
}  // namespace zelvora
