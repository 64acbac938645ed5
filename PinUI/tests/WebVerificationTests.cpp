#include "PinUI/WebVerification.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zelvora {
namespace {

using Span = WebVerification::VerticalSpan;

WebVerification withWidget(Rect widget, std::vector<Span> context = {}) {
  return WebVerification{widget, std::nullopt, std::move(context), false};
}

TEST(WebVerificationTests, theWindowHoldsTheWidgetWithItsInsetsWithinTheViewport) {
  struct Case {
    const char* what;
    WebVerification verification;
    Size normal;
    double zoom;
    Size viewport;
    Size expected;
  };
  const Case cases[] = {
      {"a widget wider and taller than the pin", withWidget({490, 500, 300, 65}), {200, 100}, 1, {1280, 800}, {340, 133}},
      {"no widget", {}, {200, 100}, 1, {1280, 800}, {340, 140}},
      {"content larger than the viewport", {}, {1000, 900}, 1, {800, 600}, {800, 600}},
      {"zoom 0.1 sizes as 0.25", {}, {2000, 1000}, 0.1, {1280, 800}, {500, 250}},
      {"the pin's zoom scales its content", withWidget({0, 0, 100, 20}), {400, 200}, 1.5, {1280, 800}, {600, 300}},
      {"halves round away from zero", withWidget({0, 0, 300.5, 65.5}), {10, 10}, 1, {1280, 800}, {341, 134}},
      {"a widget wider than the viewport", withWidget({0, 0, 2000, 900}), {10, 10}, 1, {1280, 800}, {1280, 800}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.verification.windowSize(c.normal, c.zoom, c.viewport), c.expected) << c.what;
  }
}

TEST(WebVerificationTests, theRegionShowsTheWidgetWithTheContentAboveItThatFitsInsideThePage) {
  const Size viewport{1280, 800};
  const Rect widget{490, 500, 300, 65};  // from 500 to 565, centred at x 640
  struct Case {
    const char* what;
    WebVerification verification;
    Size window;
    Point expected;
  };
  const Case cases[] = {
      {"no widget and no anchor: centred at the top", {}, {340, 140}, {470, 0}},
      {"the anchor's origin", {std::nullopt, Rect{50, 60, 10, 10}, {}, false}, {340, 140}, {50, 60}},
      {"the widget alone, fitting exactly", withWidget(widget), {340, 133}, {470, 484}},
      {"the widget centred in the room left", withWidget(widget), {340, 268}, {470, 416.5}},
      {"the widget under the top inset when it does not fit", withWidget(widget), {340, 100}, {470, 484}},
      {"the first span does not fit, the second does",
       withWidget(widget, {{100, 150}, {400, 450}}), {340, 268}, {470, 384}},
      {"spans are taken from the top, whatever their order",
       withWidget(widget, {{400, 450}, {100, 150}}), {340, 268}, {470, 384}},
      {"all the context fits", withWidget(widget, {{380, 420}, {450, 480}}), {340, 268}, {470, 364}},
      {"no span fits: the widget under the last one", withWidget(widget, {{100, 150}, {200, 250}}), {340, 268}, {470, 484}},
      {"spans below the widget or deeper than a point into it are ignored",
       withWidget(widget, {{520, 560}, {480, 501.5}}), {340, 268}, {470, 416.5}},
      {"a span reaching a point into the widget still counts", withWidget(widget, {{480, 501}}), {340, 268}, {470, 464}},
      // Moved inside the page.
      {"left and above", {std::nullopt, Rect{-30, -10, 10, 10}, {}, false}, {340, 140}, {0, 0}},
      {"right and below", {std::nullopt, Rect{1200, 790, 10, 10}, {}, false}, {340, 140}, {940, 660}},
      {"a widget at the left edge", withWidget({0, 100, 40, 40}), {340, 133}, {0, 71.5}},
      {"a widget at the bottom right", withWidget({1200, 760, 80, 40}), {340, 133}, {940, 667}},
      {"a window larger than the viewport", withWidget(widget), {1400, 900}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.verification.region(c.window, viewport), (Rect{c.expected, c.window})) << c.what;
  }
}

TEST(WebVerificationTests, parsingTakesOnlyWhatTheBodyReallyHolds) {
  const Rect widget{490, 500, 300, 65};
  const auto json = [](const char* text) { return nlohmann::json::parse(text); };
  // Bodies are JSON from the page; an endless number cannot be written in JSON text but can reach
  // a body built by other means, and an endless width would pass "positive".
  const double endless = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    nlohmann::json body;
    WebVerification expected;
    const char* message;
  };
  const Case cases[] = {
      {"everything",
       json(R"({"status":"challenge","widget":{"x":490,"y":500,"width":300,"height":65},
                "anchor":{"x":0,"y":10,"width":1280,"height":700},
                "context":[{"top":100,"bottom":150},{"top":400,"bottom":450}],"automatic":false})"),
       {widget, Rect{0, 10, 1280, 700}, {{100, 150}, {400, 450}}, false}, "verification.widget"},
      {"nothing", json(R"({"status":"challenge"})"), {}, "verification.hidden"},
      {"a widget of width 0", json(R"({"widget":{"x":1,"y":2,"width":0,"height":65}})"), {}, "verification.hidden"},
      {"a widget of width 0 that passes by itself",
       json(R"({"widget":{"x":1,"y":2,"width":0,"height":65},"automatic":true})"),
       {std::nullopt, std::nullopt, {}, true}, "verification.automatic"},
      {"a negative height", json(R"({"widget":{"x":1,"y":2,"width":30,"height":-65}})"), {}, "verification.hidden"},
      {"a missing side", json(R"({"anchor":{"x":1,"y":2,"width":30}})"), {}, "verification.hidden"},
      {"numbers written as text", json(R"({"widget":{"x":"1","y":2,"width":30,"height":65}})"), {},
       "verification.hidden"},
      {"a rectangle as an array", json(R"({"widget":[1,2,30,65]})"), {}, "verification.hidden"},
      {"\"automatic\": \"yes\"", json(R"({"automatic":"yes"})"), {}, "verification.hidden"},
      {"context entries with top at or below bottom, without numbers or not maps",
       json(R"({"context":[{"top":10,"bottom":10},{"top":30,"bottom":20},{"top":5},{"top":"1","bottom":9},7,
                           {"top":1,"bottom":2}]})"),
       {std::nullopt, std::nullopt, {{1, 2}}, false}, "verification.hidden"},
      {"context that is not an array", json(R"({"context":{"top":1,"bottom":2}})"), {}, "verification.hidden"},
      {"an endless widget width", {{"widget", {{"x", 0}, {"y", 0}, {"width", endless}, {"height", 65}}}}, {},
       "verification.hidden"},
      {"an endless anchor position", {{"anchor", {{"x", -endless}, {"y", 0}, {"width", 10}, {"height", 10}}}}, {},
       "verification.hidden"},
      {"endless spans",
       {{"context",
         {{{"top", -endless}, {"bottom", 150}}, {{"top", 100}, {"bottom", endless}}, {{"top", 100}, {"bottom", 150}}}}},
       {std::nullopt, std::nullopt, {{100, 150}}, false}, "verification.hidden"},
      {"not an object", nlohmann::json::array(), {}, "verification.hidden"},
  };
  for (const auto& c : cases) {
    const auto parsed = WebVerification::parse(c.body);
    EXPECT_EQ(parsed, c.expected) << c.what;
    EXPECT_EQ(parsed.message(), c.message) << c.what;
  }
}

}  // namespace
}  // namespace zelvora
