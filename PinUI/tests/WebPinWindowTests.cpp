// A web pin's window with its real view over the fake engine: the runtime's maker builds the view
// the window shows, and the window follows what the page's tracker reports.
#include <gtest/gtest.h>

#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/PinWindowController.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"
#include "PinUI/tests/WebPinViewFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;

namespace {

class WebPinWindowTest : public ::testing::Test, public WebPinViewFixture {
 protected:
  WebPinWindowTest() { runtime.makeWebContent = WebPinContentView::maker(services()); }

  FrozenTimeFormat times{"UTC"};
  std::shared_ptr<RecordingPinDelegate> delegate = std::make_shared<RecordingPinDelegate>(test.ui().screens());
};

TEST_F(WebPinWindowTest, TheWindowShowsTheRealViewAndTakesItsSizeAndStates) {
  PinSpec spec = webPin("https://example.com/page");
  *spec.content.web() = pickedElement();
  auto controller = PinWindowController::make({test.ui(), l10n, runtime, times}, spec, delegate, sessionWithCookie(),
                                              nullptr);
  test.runUntilIdle();
  auto view = std::dynamic_pointer_cast<WebPinContentView>(controller->panel()->contentView());
  ASSERT_TRUE(view);
  views.push_back(view);
  EXPECT_EQ(view->pinID(), controller->id());
  EXPECT_EQ(controller->panel()->frame().size, (Size{120, 40}));
  ASSERT_TRUE(view->webView());
  EXPECT_EQ(engine.jar(spec.content.web()->dataStoreIdentifier(controller->id())).size(), 1u)
      << "the pick's session reached the pin's store";

  report(*view, okReport(200, 300, 150, 60));
  EXPECT_EQ(delegate->webStates, (std::vector<PinState>{PinState::live}));
  EXPECT_EQ(controller->panel()->frame().size, (Size{150, 60}));

  controller->close();
  test.runUntilIdle();
  EXPECT_TRUE(view->isTornDown());
}

TEST_F(WebPinWindowTest, AChallengeGrowsTheWindowFromItsCornerUntilItIsPassed) {
  PinSpec spec = webPin("https://example.com/page");
  *spec.content.web() = pickedElement();
  spec.content.web()->target.initialRectInViewport = {200, 300, 200, 100};
  spec.display.setOrigin({300, 600});  // the top-left corner, well inside the screen
  auto controller = PinWindowController::make({test.ui(), l10n, runtime, times}, spec, delegate, std::nullopt, nullptr);
  test.runUntilIdle();
  auto view = std::dynamic_pointer_cast<WebPinContentView>(controller->panel()->contentView());
  ASSERT_TRUE(view);
  views.push_back(view);
  const Rect normal = controller->panel()->frame();
  ASSERT_EQ(normal, (Rect{300, 500, 200, 100}));

  report(*view, R"({"status":"challenge","widget":{"x":490,"y":500,"width":300,"height":65}})");
  const Rect challenged = controller->panel()->frame();
  EXPECT_EQ(challenged.size, (Size{340, 133}));
  EXPECT_EQ(challenged.minX(), normal.minX());
  EXPECT_EQ(challenged.maxY(), normal.maxY()) << "the top-left corner stays";

  report(*view, okReport(200, 300, 200, 100));
  EXPECT_EQ(controller->panel()->frame(), normal);
  EXPECT_EQ(view->notice(), "Verified");
}

}  // namespace
