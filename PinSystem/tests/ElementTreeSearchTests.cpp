#include "PinSystem/ElementTreeSearch.hpp"

#include <gtest/gtest.h>

#include <map>

namespace zelvora {
namespace {

using namespace std::chrono_literals;

// A tree of the test's own: each node a role, an optional frame and the label its fingerprint gets.
struct Node {
  std::string role;
  std::optional<Rect> frame;
  std::string label;
  std::vector<int> children;
};

struct Tree {
  std::map<int, Node> nodes;
  int fingerprintsBuilt = 0;
  int rolesRead = 0;
  std::map<int, std::vector<std::string>> ancestorsSeen;

  std::optional<SearchMatch<int>> search(const ElementFingerprint& target, std::size_t maxNodes,
                                         std::function<runtime::Instant()> now = [] { return runtime::Instant{}; },
                                         std::function<bool()> cancelled = [] { return false; }) {
    return ElementTreeSearch::searchTree(
        0, target, maxNodes, runtime::Instant{} + 2s, now, cancelled,
        [this](int id) {
          ++rolesRead;
          return nodes.at(id).role;
        },
        [this](int id) { return nodes.at(id).frame; },
        [this](int id, const Rect& frame, const std::vector<std::string>& ancestors) {
          ++fingerprintsBuilt;
          ancestorsSeen[id] = ancestors;
          ElementFingerprint fingerprint;
          fingerprint.role = nodes.at(id).role;
          fingerprint.label = nodes.at(id).label;
          fingerprint.ancestorRoles = ancestors;
          fingerprint.frameInWindow = frame;
          return fingerprint;
        },
        [this](int id) { return nodes.at(id).children; });
  }
};

ElementFingerprint target(std::string label = "Save", std::vector<std::string> ancestors = {"AXGroup", "AXWindow"}) {
  ElementFingerprint fingerprint;
  fingerprint.role = "AXButton";
  fingerprint.label = std::move(label);
  fingerprint.ancestorRoles = std::move(ancestors);
  fingerprint.frameInWindow = Rect(10, 10, 80, 24);
  return fingerprint;
}

// window 0 > group 1 > [button 2 "Open", group 3 > [button 4 "Save"]]
Tree sampleTree() {
  Tree tree;
  tree.nodes[0] = {"AXWindow", Rect(0, 0, 400, 300), "", {1}};
  tree.nodes[1] = {"AXGroup", Rect(0, 0, 400, 300), "", {2, 3}};
  tree.nodes[2] = {"AXButton", Rect(10, 10, 80, 24), "Open", {}};
  tree.nodes[3] = {"AXGroup", Rect(0, 50, 400, 100), "", {4}};
  tree.nodes[4] = {"AXButton", Rect(10, 10, 80, 24), "Save", {}};
  return tree;
}

TEST(ElementTreeSearch, TheBestScoringElementWinsAtAnyDepthAndOnlyTargetRolesAreScored) {
  auto tree = sampleTree();
  const auto want = target("Save", {"AXGroup", "AXGroup", "AXWindow"});
  EXPECT_FALSE(tree.search(want, 1)) << "only the window was visited";
  tree = sampleTree();
  const auto match = tree.search(want, 6000);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->node, 4);
  EXPECT_EQ(tree.fingerprintsBuilt, 2) << "only the two buttons are fingerprinted";
  EXPECT_EQ(tree.ancestorsSeen[4], (std::vector<std::string>{"AXGroup", "AXGroup", "AXWindow"}));
  EXPECT_DOUBLE_EQ(match->score, want.similarity(match->fingerprint));
}

TEST(ElementTreeSearch, OfEqualScoresTheFirstInBreadthFirstOrderStays) {
  Tree tree;
  tree.nodes[0] = {"AXWindow", Rect(0, 0, 400, 300), "", {1, 2}};
  tree.nodes[1] = {"AXGroup", Rect(0, 0, 400, 300), "", {3}};
  tree.nodes[2] = {"AXButton", Rect(10, 10, 80, 24), "Save", {}};
  tree.nodes[3] = {"AXButton", Rect(10, 10, 80, 24), "Save", {}};
  const auto want = target("Save", {"AXWindow"});
  const auto match = tree.search(want, 6000);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->node, 2);
}

TEST(ElementTreeSearch, RunningOutOfNodesOrTimeAnswersTheBestSoFar) {
  Tree tree;
  tree.nodes[0] = {"AXWindow", Rect(0, 0, 400, 300), "", {1, 2}};
  tree.nodes[1] = {"AXButton", Rect(10, 10, 80, 24), "Save", {}};
  tree.nodes[2] = {"AXGroup", Rect(0, 0, 400, 300), "", {3}};
  tree.nodes[3] = {"AXButton", Rect(10, 10, 80, 24), "Save", {}};
  const auto want = target("Save", {"AXGroup", "AXWindow"});
  const double shallow = want.similarity(ElementFingerprint{"AXButton", {}, {}, {}, "Save", {"AXWindow"}, Rect(10, 10, 80, 24), {}, {}});
  ASSERT_GE(shallow, ElementFingerprint::matchThreshold);

  const auto byNodes = tree.search(want, 3);
  ASSERT_TRUE(byNodes);
  EXPECT_EQ(byNodes->node, 1) << "the deeper, better one lies past the node limit";
  EXPECT_EQ(tree.search(want, 6000)->node, 3);

  int reads = 0;
  const auto byTime = tree.search(want, 6000, [&reads] { return runtime::Instant{} + std::chrono::seconds(reads++ < 4 ? 0 : 3); });
  ASSERT_TRUE(byTime);
  EXPECT_EQ(byTime->node, 1);
}

TEST(ElementTreeSearch, CancellationAnswersNothingEvenWithAMatch) {
  auto tree = sampleTree();
  int checks = 0;
  EXPECT_FALSE(tree.search(target(), 6000, [] { return runtime::Instant{}; }, [&checks] { return ++checks > 6; }));
  EXPECT_FALSE(tree.search(target(), 6000, [] { return runtime::Instant{}; }, [] { return true; }));
  EXPECT_FALSE(tree.search(target(), 0));
}

}  // namespace
}  // namespace zelvora
