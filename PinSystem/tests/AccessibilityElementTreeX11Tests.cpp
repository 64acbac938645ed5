// The element tree over a real application: the X11 backend on a private Xvfb with openbox, its
// element trees through AT-SPI on a private session bus, and the GTK test application. An element
// picked under a point is found again after its window moved and after its text changed.
#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/AccessibilityElementTree.hpp"
#include "PinSystem/tests/X11DirectoryFixture.hpp"
#include "Platform/Desktop/x11/testing/AtspiLeakSuppressions.hpp"
#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"

namespace zelvora {
namespace {

namespace x11 = desktop::x11;
using testing::runInTest;

class ElementTreeX11Test : public X11DirectoryFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x11::testing::privateSessionBus()) << "no private session bus";
    ASSERT_NO_FATAL_FAILURE(startDirectory());
    tree.emplace(env, AccessibilityElementTree::Desktop{*desktop, *desktop}, std::nullopt);
    auto application = x11::testing::X11AtspiTestApplication::start(*session, {});
    ASSERT_TRUE(application) << "the GTK test application did not start";
    app.emplace(std::move(*application));
    session->watch(app->window());
    // Placed by the window manager, and its tree exposed.
    const desktop::ElementRef windowElement{app->pid(), app->window()};
    ASSERT_TRUE(session->waitUntil([&] {
      env.runUntilIdle();
      const auto children = desktop->copyAttributeValue(windowElement, "AXChildren");
      const auto* elements = children ? std::get_if<std::vector<desktop::ElementRef>>(&*children) : nullptr;
      return elements != nullptr && !elements->empty();
    })) << "the window shows no tree";
  }

  void TearDown() override {
    tree.reset();
    stopDirectory();
  }

  // The elements under a point, once the application shows them.
  std::vector<ElementCandidate> pick(Point at, const AppWindow& in) {
    std::vector<ElementCandidate> picked;
    session->waitUntil([&] {
      picked = runInTest(env, tree->candidates(at, in)).value_or(std::vector<ElementCandidate>{});
      return !picked.empty() && picked.front().fingerprint.role != "AXWindow";
    });
    return picked;
  }

  std::optional<AccessibilityElementTree> tree;
  std::optional<x11::testing::X11AtspiTestApplication> app;
};

TEST_F(ElementTreeX11Test, APickedElementIsFoundAgainAfterItsWindowMovesAndItsTextChanges) {
  const auto shown = describe(app->window());
  ASSERT_TRUE(shown);
  // The button sits below the greeting, in the top part of the window.
  const auto candidates = pick(Point{shown->frame.midX(), shown->frame.minY() + 35}, *shown);
  ASSERT_FALSE(candidates.empty());
  const auto& button = candidates.front();
  ASSERT_EQ(button.fingerprint.role, "AXButton");
  EXPECT_EQ(button.fingerprint.label, "Press me");
  EXPECT_EQ(button.fingerprint.ancestorRoles.back(), "AXWindow");
  ASSERT_TRUE(button.fingerprint.path);

  ASSERT_TRUE(app->command("move 500 420"));
  const auto moved = describe(app->window(), [&](const AppWindow& now) { return now.frame.origin != shown->frame.origin; });
  ASSERT_TRUE(moved);
  const double dx = moved->frame.minX() - shown->frame.minX();
  const double dy = moved->frame.minY() - shown->frame.minY();
  const auto afterMove = runInTest(env, tree->find(button.fingerprint, *moved)).value_or(std::nullopt);
  ASSERT_TRUE(afterMove) << "not found after the move";
  EXPECT_EQ(afterMove->fingerprint.label, "Press me");
  EXPECT_NEAR(afterMove->frame.minX(), button.frame.minX() + dx, 2);
  EXPECT_NEAR(afterMove->frame.minY(), button.frame.minY() + dy, 2);

  ASSERT_TRUE(app->command("button Push me"));
  std::optional<ElementCandidate> afterText;
  session->waitUntil([&] {
    afterText = runInTest(env, tree->find(button.fingerprint, *moved)).value_or(std::nullopt);
    return afterText && afterText->fingerprint.label == "Push me";
  });
  ASSERT_TRUE(afterText) << "not found after the text changed";
  EXPECT_EQ(afterText->fingerprint.role, "AXButton");
  EXPECT_NEAR(afterText->frame.midY(), afterMove->frame.midY(), 2);
}

}  // namespace
}  // namespace zelvora

extern "C" const char* __lsan_default_suppressions() {
  return zelvora::desktop::x11::testing::kAtspiLeakSuppressions;
}
