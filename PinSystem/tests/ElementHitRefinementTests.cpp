// The refinement of a hit as a pure function over small trees of the test's own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinSystem/ElementHitRefinement.hpp"

namespace zelvora {
namespace {

// A tree of numbered nodes; node 0 is the root. Counts the reads the refinement makes.
struct TestTree {
  struct Node {
    std::string role;
    Rect frame;
    std::optional<int> parent;
    std::vector<int> children = {};
  };

  std::vector<Node> nodes{{"AXWindow", Rect(0, 0, 1000, 1000), std::nullopt}};
  int frameReads = 0;
  int roleReads = 0;

  int add(int parent, std::string role, Rect frame) {
    nodes.push_back({std::move(role), frame, parent});
    const int id = static_cast<int>(nodes.size()) - 1;
    nodes[static_cast<std::size_t>(parent)].children.push_back(id);
    return id;
  }
  const Node& at(int id) const { return nodes[static_cast<std::size_t>(id)]; }

  int refine(int hit, Point point, RefinementLimits limits = {}) {
    const auto same = [](int a, int b) { return a == b; };
    const auto roleAndChildren = [this](int id) {
      ++roleReads;
      return std::pair{at(id).role, at(id).children};
    };
    const auto frameOf = [this](int id) -> std::optional<Rect> {
      ++frameReads;
      const Rect frame = at(id).frame;
      if (frame.width() <= 0 || frame.height() <= 0) return std::nullopt;
      return frame;
    };
    const auto parentOf = [this](int id) { return at(id).parent; };
    return refineHit(hit, point, limits, same, roleAndChildren, frameOf, parentOf);
  }
};

const Point kPoint{50, 50};

struct RefinementCase {
  const char* name;
  // Builds the tree and answers (hit, expected result).
  std::pair<int, int> (*build)(TestTree&);
  RefinementLimits limits = {};
};

const RefinementCase kRefinementCases[] = {
    {"a leaf group gives the sibling button that holds the point",
     [](TestTree& t) {
       const int button = t.add(0, "AXButton", {40, 40, 30, 30});
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, button};
     }},
    {"the deepest element inside that button",
     [](TestTree& t) {
       const int button = t.add(0, "AXButton", {40, 40, 30, 30});
       t.add(button, "AXImage", {60, 60, 5, 5});
       const int text = t.add(button, "AXStaticText", {45, 45, 10, 10});
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, text};
     }},
    {"no sibling holds the point: the group itself",
     [](TestTree& t) {
       t.add(0, "AXButton", {100, 100, 30, 30});
       t.add(0, "AXButton", {0, 0, 0, 100});  // no area: no frame
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, overlay};
     }},
    {"a point on a sibling's far edge lies outside it",
     [](TestTree& t) {
       t.add(0, "AXButton", {20, 20, 30, 30});
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, overlay};
     }},
    {"a childless group among the siblings is passed over",
     [](TestTree& t) {
       t.add(0, "AXGroup", {0, 0, 100, 100});
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, overlay};
     }},
    {"a sibling group with children is searched",
     [](TestTree& t) {
       const int group = t.add(0, "AXGroup", {0, 0, 100, 100});
       const int link = t.add(group, "AXLink", {45, 45, 10, 10});
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, link};
     }},
    {"the sibling whose result lies deeper wins",
     [](TestTree& t) {
       const int shallow = t.add(0, "AXButton", {0, 0, 100, 100});
       t.add(shallow, "AXImage", {40, 40, 20, 20});
       const int deep = t.add(0, "AXList", {0, 0, 100, 100});
       const int row = t.add(deep, "AXRow", {0, 40, 100, 20});
       const int cell = t.add(row, "AXCell", {40, 40, 20, 20});
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, cell};
     }},
    {"at equal depth the earlier sibling wins",
     [](TestTree& t) {
       const int first = t.add(0, "AXButton", {0, 0, 100, 100});
       const int firstImage = t.add(first, "AXImage", {40, 40, 20, 20});
       const int second = t.add(0, "AXButton", {0, 0, 100, 100});
       t.add(second, "AXImage", {40, 40, 20, 20});
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       return std::pair{overlay, firstImage};
     }},
    {"the hit is skipped without costing a node of the budget",
     [](TestTree& t) {
       const int overlay = t.add(0, "AXGroup", {0, 0, 200, 200});
       const int button = t.add(0, "AXButton", {40, 40, 30, 30});
       return std::pair{overlay, button};
     },
     RefinementLimits{.maxNodes = 1, .maxDepth = 16}},
    {"a hit that is not a group is kept",
     [](TestTree& t) {
       t.add(0, "AXButton", {40, 40, 30, 30});
       const int text = t.add(0, "AXStaticText", {0, 0, 200, 200});
       return std::pair{text, text};
     }},
    {"a group with children is kept",
     [](TestTree& t) {
       t.add(0, "AXButton", {40, 40, 30, 30});
       const int group = t.add(0, "AXGroup", {0, 0, 200, 200});
       t.add(group, "AXImage", {150, 150, 10, 10});
       return std::pair{group, group};
     }},
    {"a group without a parent is kept",
     [](TestTree& t) {
       t.nodes[0].role = "AXGroup";
       return std::pair{0, 0};
     }},
};

TEST(ElementHitRefinement, ChoosesAmongTheSiblingsOfALeafGroup) {
  for (const auto& testCase : kRefinementCases) {
    TestTree tree;
    const auto [hit, expected] = testCase.build(tree);
    EXPECT_EQ(tree.refine(hit, kPoint, testCase.limits), expected) << testCase.name;
  }
}

TEST(ElementHitRefinement, VisitsAtMostTwoHundredNodesOverAllLevels) {
  TestTree tree;
  // A row of containers that each hold the point, every one with children that do not.
  for (int i = 0; i < 150; ++i) {
    const int box = tree.add(0, "AXGroup", {0, 0, 100, 100});
    tree.add(box, "AXButton", {80, 80, 10, 10});
  }
  const int overlay = tree.add(0, "AXGroup", {0, 0, 200, 200});

  const int refined = tree.refine(overlay, kPoint);

  EXPECT_EQ(refined, 1) << "the first container, of all at depth 0";
  EXPECT_EQ(tree.frameReads, 200);
  // The hit and its parent, then each container that held the point: 100 containers use the
  // budget together with their 100 children.
  EXPECT_EQ(tree.roleReads, 2 + 100);
}

TEST(ElementHitRefinement, DescendsAtMostSixteenLevels) {
  TestTree tree;
  int node = 0;
  std::vector<int> levels;
  for (int depth = 0; depth < 20; ++depth) {
    node = tree.add(node, "AXGroup", {0, 0, 100, 100});
    levels.push_back(node);
  }
  const int overlay = tree.add(0, "AXGroup", {0, 0, 200, 200});

  EXPECT_EQ(tree.refine(overlay, kPoint), levels[15]);
  EXPECT_EQ(tree.frameReads, 16);
}

}  // namespace
}  // namespace zelvora
