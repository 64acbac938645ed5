#include "PinCore/Coding/Document.hpp"
#include "PinCore/PinDeck.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelvora {
namespace {

const PinDeckID kDeckID(*Uuid::parse("0B5E7C2A-9D41-4F3B-8E6A-1C2D3E4F5A6B"));

TEST(DockPlacementTests, onlyTheInitialiserClamps) {
  struct Case {
    double ratio;
    double expected;
  };
  const Case cases[] = {
      {-0.2, 0},
      {0, 0},
      {0.25, 0.25},
      {1, 1},
      {1.7, 1},
      {std::numeric_limits<double>::infinity(), 0.4},
      {-std::numeric_limits<double>::infinity(), 0.4},
      {std::nan(""), 0.4},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(DockPlacement(DockEdge::left, test.ratio).yRatio(), test.expected) << test.ratio;
  }
  DockPlacement placement(DockEdge::right, 0.5);
  placement.setYRatio(1.5);
  EXPECT_EQ(placement.yRatio(), 1.5);
  EXPECT_EQ(decodeText<DockPlacement>(R"({"edge":"left","yRatio":-3})")->yRatio(), -3);
}

TEST(DockPlacementTests, aRatioThatIsNoNumberCannotReachTheArchive) {
  DockPlacement placement(DockEdge::right, 0.5);
  placement.setYRatio(std::nan(""));
  EXPECT_EQ(placement.yRatio(), 0.4);
  EXPECT_EQ(DockPlacement::unclamped(DockEdge::left, std::numeric_limits<double>::infinity()).yRatio(), 0.4);
  const PinDeck deck{kDeckID, std::nullopt, DeckMode::docked(placement), std::nullopt, std::nullopt, Date{0}};
  EXPECT_TRUE(encode(deck));
}

TEST(DeckModeTests, storedForms) {
  struct Case {
    DeckMode mode;
    const char* json;
  };
  const Case cases[] = {
      {DeckMode::pinned(), R"({"pinned":{}})"},
      {DeckMode::hidden(), R"({"hidden":{}})"},
      {DeckMode::docked(DockPlacement(DockEdge::left, 0.4)), R"({"docked":{"_0":{"edge":"left","yRatio":0.4}}})"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(nlohmann::json(test.mode), nlohmann::json::parse(test.json)) << test.json;
    EXPECT_EQ(decodeText<DeckMode>(test.json), test.mode) << test.json;
  }
  EXPECT_EQ(decodeText<DeckMode>(R"({"hidden":{"x":1},"note":1})"), DeckMode::hidden());
  EXPECT_EQ(decodeText<DeckMode>(R"({"docked":{"_0":{"edge":"right","yRatio":1.5}}})")->dockPlacement()->yRatio(), 1.5);
}

TEST(DeckModeTests, malformedModesFail) {
  struct Case {
    const char* json;
    DecodingErrorKind kind;
    const char* path;
  };
  const Case cases[] = {
      {R"({"pinned":{},"hidden":{}})", DecodingErrorKind::typeMismatch, ""},
      {R"({})", DecodingErrorKind::typeMismatch, ""},
      {R"({"docked":{}})", DecodingErrorKind::keyNotFound, "docked"},
      {R"({"docked":{"_0":{"edge":"top","yRatio":0.5}}})", DecodingErrorKind::dataCorrupted, "docked._0.edge"},
      {R"({"docked":{"_0":{"edge":"left"}}})", DecodingErrorKind::keyNotFound, "docked._0"},
      {R"({"pinned":[]})", DecodingErrorKind::typeMismatch, "pinned"},
  };
  for (const Case& test : cases) {
    const auto mode = decodeText<DeckMode>(test.json);
    ASSERT_FALSE(mode) << test.json;
    EXPECT_EQ(mode.error().kind, test.kind) << test.json;
    EXPECT_EQ(mode.error().codingPath.text(), test.path) << test.json;
  }
  EXPECT_EQ(decodeText<DeckMode>("{}").error().description, "Invalid number of keys found, expected one.");
}

TEST(DeckModeTests, onlyDockedIsDocked) {
  for (const DeckMode& mode : {DeckMode::pinned(), DeckMode::hidden()}) {
    EXPECT_FALSE(mode.isDocked());
    EXPECT_FALSE(mode.dockPlacement());
  }
  EXPECT_TRUE(DeckMode::docked(DockPlacement(DockEdge::right, 0.1)).isDocked());
}

TEST(PinDeckTests, aDeckWithoutOptionalsWritesOnlyItsRequiredKeys) {
  const PinDeck deck{kDeckID, std::nullopt, DeckMode::pinned(), std::nullopt, std::nullopt, Date{-1.5}};
  const auto json = encode(deck);
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, nlohmann::json::parse(R"({"createdAt":-1.5,"id":{"rawValue":"0B5E7C2A-9D41-4F3B-8E6A-1C2D3E4F5A6B"},"mode":{"pinned":{}}})"));
  const auto read = decode<PinDeck>(*json);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, deck);
  EXPECT_TRUE(read->isAnonymous());
}

TEST(PinDeckTests, aFullDeckRoundTrips) {
  const PinDeck deck{kDeckID, "", DeckMode::hidden(), DeckMode::docked(DockPlacement(DockEdge::right, 0.25)),
                     Hotkey{2, Hotkey::Modifiers(4294967295u)}, Date{700000000.125}};
  EXPECT_FALSE(deck.isAnonymous());  // an empty name is a name
  const auto text = encode(deck).and_then([](const nlohmann::json& json) { return storedDocumentText(json); });
  ASSERT_TRUE(text);
  EXPECT_EQ(decodeText<PinDeck>(*text), deck);
}

TEST(PinDeckTests, malformedDecksFail) {
  const auto base = nlohmann::json::parse(R"({"createdAt":0,"id":{"rawValue":"0b5e7c2a-9d41-4f3b-8e6a-1c2d3e4f5a6b"},"mode":{"pinned":{}}})");
  ASSERT_TRUE(decode<PinDeck>(base));
  EXPECT_EQ(decode<PinDeck>(base)->id, kDeckID);
  struct Case {
    const char* name;
    const char* key;
    nlohmann::json value;  // null removes the key
    DecodingErrorKind kind;
    const char* path;
  };
  const Case cases[] = {
      {"missing id", "id", nullptr, DecodingErrorKind::keyNotFound, ""},
      {"missing mode", "mode", nullptr, DecodingErrorKind::keyNotFound, ""},
      {"missing date", "createdAt", nullptr, DecodingErrorKind::keyNotFound, ""},
      {"id that is no UUID", "id", {{"rawValue", "deck-1"}}, DecodingErrorKind::dataCorrupted, "id.rawValue"},
      {"hotkey without modifiers", "hotkey", {{"keyCode", 1}}, DecodingErrorKind::keyNotFound, "hotkey"},
      {"name that is no text", "name", 5, DecodingErrorKind::typeMismatch, "name"},
      {"collapsed mode with two cases", "lastCollapsedMode", {{"pinned", nlohmann::json::object()}, {"hidden", nlohmann::json::object()}},
       DecodingErrorKind::typeMismatch, "lastCollapsedMode"},
  };
  for (const Case& test : cases) {
    nlohmann::json json = base;
    if (test.value.is_null()) {
      json.erase(test.key);
    } else {
      json[test.key] = test.value;
    }
    const auto deck = decode<PinDeck>(json);
    ASSERT_FALSE(deck) << test.name;
    EXPECT_EQ(deck.error().kind, test.kind) << test.name;
    EXPECT_EQ(deck.error().codingPath.text(), test.path) << test.name;
  }
  nlohmann::json nulls = base;
  nulls["name"] = nullptr;
  nulls["hotkey"] = nullptr;
  nulls["lastCollapsedMode"] = nullptr;
  EXPECT_EQ(decode<PinDeck>(nulls), decode<PinDeck>(base));
}

}  // namespace
}  // namespace zelvora
