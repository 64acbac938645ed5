#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

WebPickPayload pick(std::string title = "Orders") {
  WebPickPayload payload;
  payload.url = "https://example.com/orders";
  payload.title = std::move(title);
  payload.profileID = "Default";
  payload.target.selector = "#orders";
  payload.target.viewportSize = Size(1200, 800);
  payload.target.initialRectInViewport = Rect(100, 100, 300, 200);
  payload.sourceTabID = 42;
  payload.mirrorID = "mirror-1";
  payload.sourceDocumentID = "document-1";
  payload.sourcePageURL = "https://example.com/orders?page=2";
  return payload;
}

class PinCoordinatorWebPinTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
    specsChanges.clear();
  }

  PinSpec webPin(WebPickPayload payload) {
    return coordinator->pinWeb(std::move(payload), std::string("com.google.Chrome"), std::string("Chrome"), Point(30, 40));
  }
};

TEST_F(PinCoordinatorWebPinTest, APickBecomesAStoredWebPinWithoutARuntime) {
  coordinator->setNewPinDefaults(NewPinDefaults{false, Opacity::high});
  const PinSpec made = webPin(pick());
  env.runUntilIdle();

  ASSERT_NE(made.webPin(), nullptr);
  const WebPinSpec& web = *made.webPin();
  EXPECT_EQ(made.title, "Orders");
  EXPECT_EQ(made.display.origin(), Point(30, 40));
  EXPECT_EQ(made.display.zoom(), 1.0);
  EXPECT_EQ(made.display.opacity, Opacity::high);
  EXPECT_FALSE(made.display.keepOnTop);
  EXPECT_EQ(web.url, "https://example.com/orders");
  EXPECT_EQ(web.profileID, "Default");
  EXPECT_EQ(web.sourceTabID, 42);
  EXPECT_EQ(web.browserBundleID, "com.google.Chrome");
  EXPECT_EQ(web.browserName, "Chrome");
  EXPECT_EQ(web.mirrorID, "mirror-1");
  EXPECT_EQ(web.sourceDocumentID, "document-1");
  EXPECT_EQ(web.sourcePageURL, "https://example.com/orders?page=2");
  EXPECT_FALSE(web.isolateSession);
  EXPECT_FALSE(web.preferDirectLoad);
  EXPECT_FALSE(web.useDesktopScaledLayout);
  EXPECT_TRUE(runtimes.made.empty());
  EXPECT_FALSE(coordinator->hasCapturePins());
  EXPECT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(pinStore().load().value(), std::vector<PinSpec>{made});
}

TEST_F(PinCoordinatorWebPinTest, AnEmptyTitleBecomesThePagesAddress) {
  EXPECT_EQ(webPin(pick("")).title, "https://example.com/orders");
}

TEST_F(PinCoordinatorWebPinTest, ThePicksZoomIsHeldToTheDisplayRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::pair<std::optional<double>, double> cases[] = {
      {0.1, 0.2}, {-1.0, 0.2}, {3.0, 1.5}, {0.75, 0.75}, {nan, 1.0}, {infinity, 1.0}, {-infinity, 1.0}, {std::nullopt, 1.0},
  };
  for (const auto& [zoom, expected] : cases) {
    WebPickPayload payload = pick();
    payload.initialZoom = zoom;
    EXPECT_EQ(webPin(payload).display.zoom(), expected) << (zoom ? std::to_string(*zoom) : "none");
  }
}

TEST_F(PinCoordinatorWebPinTest, LargeContentPrefersLoadingThePageDirectly) {
  WebPickPayload large = pick();
  large.target.initialRectInViewport = Rect(0, 0, 1200, 790);
  EXPECT_TRUE(webPin(large).webPin()->preferDirectLoad);

  WebPickPayload cropped = large;
  cropped.target.cropOffsetInElement = Rect(10, 10, 100, 100);
  EXPECT_FALSE(webPin(cropped).webPin()->preferDirectLoad);
}

TEST_F(PinCoordinatorWebPinTest, ThePicksSessionIsHandedOutOnceAndNeverStored) {
  WebPickPayload withSession = pick();
  withSession.session = WebSessionSnapshot{{WebCookie{"sid", "secret", ".example.com", "/", std::nullopt, true, true,
                                                      std::nullopt}},
                                           {{"theme", "dark"}},
                                           {}};
  const PinSpec made = webPin(withSession);
  const PinSpec without = webPin(pick());

  EXPECT_EQ(readFile(archive()).find("secret"), std::string::npos);
  EXPECT_EQ(coordinator->takePendingWebSession(made.id), withSession.session);
  EXPECT_EQ(coordinator->takePendingWebSession(made.id), std::nullopt);
  EXPECT_EQ(coordinator->takePendingWebSession(without.id), std::nullopt);
  EXPECT_EQ(coordinator->takePendingWebSession(PinID(Uuid::random())), std::nullopt);
}

TEST_F(PinCoordinatorWebPinTest, WebOptionsChangeWebPinsAndStillSaveForCapturePins) {
  const PinSpec web = webPin(pick());
  const PinSpec capturePin = coordinator->pin(regionPick(1), Point(0, 0));
  specsChanges.clear();

  coordinator->toggleIsolateWebSession(web.id);
  coordinator->setWebPreferDirectLoad(web.id, true);
  coordinator->toggleWebDesktopScaledLayout(web.id);
  const WebPinSpec changed = *coordinator->spec(web.id)->webPin();
  EXPECT_TRUE(changed.isolateSession);
  EXPECT_TRUE(changed.preferDirectLoad);
  EXPECT_TRUE(changed.useDesktopScaledLayout);
  EXPECT_NE(changed.dataStoreIdentifier(web.id), web.webPin()->dataStoreIdentifier(web.id));
  EXPECT_EQ(specsChanges.size(), 3u);

  specsChanges.clear();
  coordinator->toggleIsolateWebSession(capturePin.id);
  EXPECT_EQ(coordinator->spec(capturePin.id), capturePin);
  EXPECT_EQ(specsChanges.size(), 1u);

  coordinator->toggleIsolateWebSession(PinID(Uuid::random()));
  EXPECT_EQ(specsChanges.size(), 1u);
}

TEST_F(PinCoordinatorWebPinTest, TurningClickThroughOffEverywhereSavesOnceOrNotAtAll) {
  const PinSpec web = webPin(pick());
  const PinSpec capturePin = coordinator->pin(regionPick(1), Point(0, 0));
  specsChanges.clear();

  coordinator->disableAllClickThrough();
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_FALSE(coordinator->hasClickThroughPins());

  for (const PinID& id : {web.id, capturePin.id}) {
    coordinator->update(id, [](PinSpec& spec) { spec.display.clickThrough = true; });
  }
  EXPECT_TRUE(coordinator->hasClickThroughPins());
  specsChanges.clear();

  coordinator->disableAllClickThrough();
  EXPECT_EQ(specsChanges.size(), 1u);
  EXPECT_FALSE(coordinator->hasClickThroughPins());
  const std::vector<PinSpec> written = pinStore().load().value();
  for (const PinSpec& stored : written) EXPECT_FALSE(stored.display.clickThrough);
}

}  // namespace
}  // namespace zelvora::testing
