// What the declarative tests share to check a laid-out body: the frames of nodes by id, compared
// to a millionth of a point, and a body laid out with the tests' fixed-advance measurer.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/UI/Model/LayoutEngine.hpp"
#include "Platform/UI/testing/FixedAdvanceMeasurer.hpp"

namespace zelvora::ui::testing {

struct ExpectedFrame {
  std::string id;
  Rect frame;
};

inline std::string describe(const Rect& rect) {
  std::ostringstream text;
  text << "{" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", " << rect.size.height << "}";
  return text.str();
}

inline bool nearlyEqual(const Rect& left, const Rect& right) {
  const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
  return near(left.origin.x, right.origin.x) && near(left.origin.y, right.origin.y) &&
         near(left.size.width, right.size.width) && near(left.size.height, right.size.height);
}

// Every listed id is found and has its frame.
inline ::testing::AssertionResult framesMatch(const LaidOutNode& root, const std::vector<ExpectedFrame>& expected) {
  std::ostringstream wrong;
  for (const auto& [id, frame] : expected) {
    const auto* found = root.find(id);
    if (!found) {
      wrong << "\n  " << id << ": not laid out";
    } else if (!nearlyEqual(found->frame, frame)) {
      wrong << "\n  " << id << ": " << describe(found->frame) << ", expected " << describe(frame);
    }
  }
  if (wrong.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong.str();
}

// A tree laid out in a proposal, with what the layout points into.
class LaidOutBody {
 public:
  LaidOutBody(ViewNode tree, Proposal proposal, std::map<std::string, std::string> scrollTargets = {})
      : tree_(std::move(tree)), scrollTargets_(std::move(scrollTargets)) {
    LayoutEngine engine(text_, cache_, scrollTargets_);
    root_ = engine.layOut(tree_, proposal);
  }
  const LaidOutNode& root() const { return root_; }
  const LaidOutNode& operator[](const std::string& id) const {
    const auto* found = root_.find(id);
    EXPECT_NE(found, nullptr) << id;
    return found ? *found : root_;
  }

 private:
  FixedAdvanceMeasurer measurer_;
  TextLayout text_{measurer_};
  LayoutCache cache_;
  ViewNode tree_;
  std::map<std::string, std::string> scrollTargets_;
  LaidOutNode root_;
};

}  // namespace zelvora::ui::testing
