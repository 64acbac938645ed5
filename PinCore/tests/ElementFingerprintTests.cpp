#include "PinCore/Coding/Document.hpp"
#include "PinCore/ElementFingerprint.hpp"
#include "PinCore/PreparedTarget.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvora {
namespace {

ElementFingerprint button() {
  ElementFingerprint fingerprint;
  fingerprint.role = "AXButton";
  return fingerprint;
}

ElementFingerprint withClasses(std::vector<std::string> classes) {
  ElementFingerprint fingerprint = button();
  fingerprint.domClasses = std::move(classes);
  return fingerprint;
}

ElementFingerprint withAncestors(std::vector<std::string> ancestors) {
  ElementFingerprint fingerprint = button();
  fingerprint.ancestorRoles = std::move(ancestors);
  return fingerprint;
}

ElementFingerprint withIdentifier(std::optional<std::string> identifier) {
  ElementFingerprint fingerprint = button();
  fingerprint.domIdentifier = std::move(identifier);
  return fingerprint;
}

// The worked example: the class overlap is 1/2 ("css-" names are generated), the ancestor
// agreement 1/2 and the size similarity 100/110, for 0.41136 over a weight of 0.6.
TEST(ElementFingerprintTests, theWorkedExampleQualifies) {
  ElementFingerprint remembered = withClasses({"btn", "css-1x2y3z"});
  remembered.ancestorRoles = {"AXGroup", "AXWindow"};
  remembered.frameInWindow = Rect(5, 5, 100, 40);
  remembered.label = "Save";
  ElementFingerprint candidate = withClasses({"btn", "primary"});
  candidate.ancestorRoles = {"AXGroup", "AXSplitGroup"};
  candidate.frameInWindow = Rect(300, 90, 110, 40);
  candidate.label = "Save";
  const double expected = (0.2 * 0.5 + 0.15 * 0.5 + 0.15 * (100.0 / 110.0) + 0.05 + 0.05) / 0.6;
  EXPECT_NEAR(remembered.similarity(candidate), 0.41136 / 0.6, 1e-5);
  EXPECT_DOUBLE_EQ(remembered.similarity(candidate), expected);
  EXPECT_GE(remembered.similarity(candidate), ElementFingerprint::matchThreshold);
  EXPECT_EQ(remembered.bestMatch({candidate})->index, 0u);
}

TEST(ElementFingerprintTests, similarityTerms) {
  ElementFingerprint labelled = button();
  labelled.label = "OK";
  ElementFingerprint emptyLabel = button();
  emptyLabel.label = "";
  ElementFingerprint sized = button();
  sized.frameInWindow = Rect(0, 0, 100, 50);
  ElementFingerprint otherSize = button();
  otherSize.frameInWindow = Rect(10, 10, 50, 50);
  ElementFingerprint subrole = button();
  subrole.subrole = "AXCloseButton";
  ElementFingerprint emptySubrole = button();
  emptySubrole.subrole = "";
  ElementFingerprint decomposedLabel = button();
  decomposedLabel.label = "Caf\u0065\u0301";
  ElementFingerprint composedLabel = button();
  composedLabel.label = "Caf\u00E9";
  ElementFingerprint otherRole = button();
  otherRole.role = "AXLink";

  struct Case {
    const char* name;
    ElementFingerprint remembered;
    ElementFingerprint candidate;
    double expected;
  };
  const Case cases[] = {
      {"bare fingerprints agree fully", button(), button(), 1},
      {"different roles score nothing", button(), otherRole, 0},
      {"a remembered label missing on the candidate", labelled, button(), 0.2 / 0.25},
      {"an empty remembered label adds no weight", emptyLabel, button(), 1},
      {"labels compare by canonical equivalence", decomposedLabel, composedLabel, 1},
      {"an empty subrole is not a missing one", emptySubrole, button(), 0.15 / 0.2},
      {"subroles must agree", subrole, button(), 0.15 / 0.2},
      {"frame sizes count, positions do not", sized, otherSize, (0.15 + 0.15 * 0.5 + 0.05) / 0.35},
      {"a candidate frame under a point leaves the term out", sized, button(), 1},
      {"ancestors [AXGroup] against none", withAncestors({"AXGroup"}), button(), 0.05 / 0.2},
      {"ancestors against a longer list", withAncestors({"AXGroup", "AXWindow"}),
       withAncestors({"AXGroup", "AXScrollArea", "AXWindow"}), (0.15 / 3 + 0.05) / 0.2},
      {"duplicate classes count once", withClasses({"a", "a", "b"}), withClasses({"a"}), (0.2 * 0.5 + 0.15 + 0.05) / 0.4},
      {"only generated classes count as none", withClasses({"css-1", "abc12"}), button(), 1},
      {"stable classes against none", withClasses({"btn"}), withClasses({"css-1"}), 0.2 / 0.4},
      {"classes compare by canonical equivalence", withClasses({"caf\u00E9"}), withClasses({"cafe\u0301"}), 1},
      {"an identifier only on the candidate counts for nothing", button(), withIdentifier("submit"), 1},
      {"an equal identifier", withIdentifier("submit"), withIdentifier("submit"), 1},
      {"a remembered identifier the candidate lacks", withIdentifier("submit"), button(), 0.2 / 0.55},
      {"an empty candidate identifier does not veto", withIdentifier("submit"), withIdentifier(""), 0.2 / 0.55},
      {"different identifiers veto", withIdentifier("submit"), withIdentifier("cancel"), 0},
      {"generated identifiers never veto", withIdentifier("ember123"), withIdentifier("ember456"), 0.2 / 0.55},
      {"a generated candidate identifier does not veto", withIdentifier("submit"), withIdentifier(":r1:"), 0.2 / 0.55},
      {"identifiers compare by canonical equivalence", withIdentifier("caf\u00E9"), withIdentifier("cafe\u0301"), 1},
  };
  for (const Case& test : cases) {
    EXPECT_DOUBLE_EQ(test.remembered.similarity(test.candidate), test.expected) << test.name;
    EXPECT_EQ(detail::PreparedTarget(test.remembered).similarity(test.candidate), test.remembered.similarity(test.candidate))
        << test.name;
  }
}

TEST(ElementFingerprintTests, bestMatchKeepsTheEarliestOfEqualScores) {
  const ElementFingerprint remembered = withAncestors({"AXGroup", "AXList"});
  const std::vector<ElementFingerprint> candidates{
      withAncestors({"AXRow"}),           // 0.25
      withAncestors({"AXGroup", "AXRow"}),  // 0.625
      withAncestors({"AXGroup", "AXList"}),  // 1, first of two
      withAncestors({"AXGroup", "AXList"}),
  };
  EXPECT_EQ(remembered.bestMatch(candidates), (ElementFingerprint::Match{2, 1.0}));
  EXPECT_FALSE(remembered.bestMatch({}));
  EXPECT_FALSE(remembered.bestMatch({candidates[0]}));
}

TEST(ElementFingerprintTests, theThresholdItselfQualifies) {
  // Ancestors agreeing on 4 of 5 with subroles that differ score exactly 0.12 / 0.2 = 0.6.
  ElementFingerprint remembered = withAncestors({"A", "B", "C", "D", "E"});
  ElementFingerprint atThreshold = withAncestors({"A", "B", "C", "D", "X"});
  atThreshold.subrole = "AXOther";
  ASSERT_EQ(remembered.similarity(atThreshold), 0.6);
  EXPECT_EQ(remembered.bestMatch({atThreshold}), (ElementFingerprint::Match{0, 0.6}));

  // One stable class of three shared, labels equal, subroles different: 0.5926.
  ElementFingerprint labelled = withClasses({"a"});
  labelled.label = "L";
  ElementFingerprint below = withClasses({"a", "b", "c"});
  below.label = "L";
  below.subrole = "AXOther";
  ASSERT_NEAR(labelled.similarity(below), 0.5926, 1e-4);
  EXPECT_FALSE(labelled.bestMatch({below}));
}

TEST(ElementFingerprintTests, thePreparedTargetScoresLikeThePlainOne) {
  // Class lists on both sides of the linear-scan limit, with duplicates, generated names and
  // names that are equal only canonically.
  std::vector<std::string> many;
  for (int index = 0; index < 24; ++index) many.push_back("c" + std::to_string(index % 20));
  std::vector<std::string> manyOthers(many.begin() + 5, many.end());
  manyOthers.push_back("extra");
  manyOthers.push_back("css-zz");
  const std::vector<std::vector<std::string>> classLists{
      {}, {"a"}, {"a", "b", "a"}, {"caf\u00E9", "b"}, {"cafe\u0301"}, {"css-1", "abc12"}, many, manyOthers,
      std::vector<std::string>(many.begin(), many.begin() + 16), std::vector<std::string>(many.begin(), many.begin() + 17),
  };
  std::vector<ElementFingerprint> fingerprints;
  for (std::size_t index = 0; index < classLists.size(); ++index) {
    ElementFingerprint fingerprint = withClasses(classLists[index]);
    fingerprint.ancestorRoles = index % 2 ? std::vector<std::string>{"AXGroup"} : std::vector<std::string>{"AXGroup", "AXList"};
    fingerprint.frameInWindow = Rect(0, 0, 10.0 + double(index), 20);
    if (index % 3 == 0) fingerprint.label = "x";
    if (index % 4 == 1) fingerprint.domIdentifier = "ember" + std::to_string(index);
    fingerprints.push_back(fingerprint);
  }
  for (const ElementFingerprint& remembered : fingerprints) {
    const detail::PreparedTarget prepared(remembered);
    for (const ElementFingerprint& candidate : fingerprints) {
      EXPECT_EQ(prepared.similarity(candidate), remembered.similarity(candidate));
    }
  }
}

TEST(ElementFingerprintTests, coversWindow) {
  struct Case {
    const char* role;
    Rect frame;
    bool covers;
  };
  const Case cases[] = {
      {"AXGroup", {1, -2, 801, 601}, true},
      {"AXGroup", {0, 0, 800, 600}, true},
      {"AXGroup", {3, 0, 800, 600}, false},
      {"AXGroup", {0, 0, 802.5, 600}, false},
      {"AXWindow", {100, 100, 5, 5}, true},
  };
  for (const Case& test : cases) {
    ElementFingerprint fingerprint = button();
    fingerprint.role = test.role;
    fingerprint.frameInWindow = test.frame;
    EXPECT_EQ(fingerprint.coversWindow(Size{800, 600}), test.covers) << test.role << " " << test.frame.origin.x;
  }
}

TEST(ElementFingerprintCodingTests, roundTripsAndLeavesEmptyOptionalsOut) {
  ElementFingerprint full = withClasses({"btn"});
  full.subrole = "AXToggle";
  full.domIdentifier = "save";
  full.label = "Save";
  full.ancestorRoles = {"AXGroup"};
  full.frameInWindow = Rect(1, 2, 3, 4);
  full.path = StructuralPath{"AXWindow", {{"AXGroup", 0}, {"AXButton", 3}}};
  full.web = WebLocator{"#save", "https://example.com/"};
  const nlohmann::json json = full;
  EXPECT_EQ(json["path"], nlohmann::json::parse(R"({"rootRole":"AXWindow","steps":[{"role":"AXGroup","index":0},{"role":"AXButton","index":3}]})"));
  EXPECT_EQ(decode<ElementFingerprint>(json), full);

  const nlohmann::json bare = button();
  EXPECT_EQ(bare, nlohmann::json::parse(R"({"role":"AXButton","domClasses":[],"ancestorRoles":[],"frameInWindow":[[0,0],[0,0]]})"));
  const auto decoded = decode<ElementFingerprint>(bare);
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->path);
  EXPECT_FALSE(decoded->web);
  EXPECT_FALSE(decoded->subrole);
}

TEST(ElementFingerprintCodingTests, requiredKeysHaveNoDefaults) {
  const auto base = nlohmann::json::parse(R"({"role":"AXButton","domClasses":[],"ancestorRoles":[],"frameInWindow":[[0,0],[0,0]]})");
  for (const char* key : {"role", "domClasses", "ancestorRoles", "frameInWindow"}) {
    nlohmann::json json = base;
    json.erase(key);
    const auto decoded = decode<ElementFingerprint>(json);
    ASSERT_FALSE(decoded) << key;
    EXPECT_EQ(decoded.error().kind, DecodingErrorKind::keyNotFound) << key;
  }
  nlohmann::json badStep = base;
  badStep["path"] = nlohmann::json::parse(R"({"rootRole":"AXWindow","steps":[{"role":"AXGroup","index":1.5}]})");
  EXPECT_EQ(decode<ElementFingerprint>(badStep).error().codingPath.text(), "path.steps[0].index");
}

}  // namespace
}  // namespace zelvora
