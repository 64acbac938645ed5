#include "PinUI/WebCookieConverter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/testing/FakeSetCookieParser.hpp"
#include "Platform/UI/testing/FakeWebEngine.hpp"

namespace zelvora {
namespace {

using ui::WebHTTPCookie;
using ui::testing::FakeSetCookieParser;
using ui::testing::FakeWebEngine;
using WebCookieConverter::SetCookieLine;

WebCookie cookie(std::string domain, std::string path = "") {
  WebCookie made;
  made.name = "n";
  made.value = "v";
  made.domain = std::move(domain);
  made.path = std::move(path);
  return made;
}

WebHTTPCookie stored(std::string name, std::string value, std::string domain, std::string path = "/") {
  WebHTTPCookie made;
  made.name = std::move(name);
  made.value = std::move(value);
  made.domain = std::move(domain);
  made.path = std::move(path);
  return made;
}

template <class Change>
WebCookie with(WebCookie made, Change change) {
  change(made);
  return made;
}

struct LineCase {
  const char* what;
  WebCookie cookie;
  const char* fallbackURL;
  std::optional<SetCookieLine> expected;
};

TEST(WebCookieConverterTests, writesEachCookieAsOneHeaderLineForItsOwnURL) {
  const std::vector<LineCase> cases{
      {"domain cookie over plain http", cookie(".example.com"), "http://example.com/p",
       SetCookieLine{"http://example.com/", "n=v; Domain=.example.com; Path=/"}},
      {"host-only cookie", cookie("example.com"), "http://example.com/p",
       SetCookieLine{"http://example.com/", "n=v; Path=/"}},
      {"empty domain reads for the page", cookie("", "/a"), "http://page.test/x?q",
       SetCookieLine{"http://page.test/x?q", "n=v; Path=/a"}},
      {"secure is https whatever the page", with(cookie("shop.test", "/c"), [](WebCookie& c) { c.isSecure = true; }),
       "http://shop.test/", SetCookieLine{"https://shop.test/c", "n=v; Path=/c; Secure"}},
      {"page without a scheme", cookie("a.test"), "a.test/x", SetCookieLine{"https://a.test/", "n=v; Path=/"}},
      {"dots at both ends leave the host", cookie(".a.test."), "http://a.test/",
       SetCookieLine{"http://a.test/", "n=v; Domain=.a.test.; Path=/"}},
      {"Lax in any case", with(cookie("a.test"), [](WebCookie& c) { c.sameSite = "lAX"; }), "http://a.test/",
       SetCookieLine{"http://a.test/", "n=v; Path=/; SameSite=Lax"}},
      {"strict", with(cookie("a.test"), [](WebCookie& c) { c.sameSite = "Strict"; }), "http://a.test/",
       SetCookieLine{"http://a.test/", "n=v; Path=/; SameSite=Strict"}},
      {"no_restriction", with(cookie("a.test"), [](WebCookie& c) { c.sameSite = "no_restriction"; }), "http://a.test/",
       SetCookieLine{"http://a.test/", "n=v; Path=/; SameSite=None"}},
      {"unspecified", with(cookie("a.test"), [](WebCookie& c) { c.sameSite = "unspecified"; }), "http://a.test/",
       SetCookieLine{"http://a.test/", "n=v; Path=/"}},
      {"expiry at the epoch", with(cookie("a.test"), [](WebCookie& c) { c.expiresAt = 0; }), "http://a.test/",
       SetCookieLine{"http://a.test/", "n=v; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}},
      {"every attribute in order",
       with(cookie(".a.test", "/p"),
            [](WebCookie& c) {
              c.expiresAt = 1700000000.9;
              c.isSecure = true;
              c.isHTTPOnly = true;
              c.sameSite = "none";
            }),
       "http://a.test/",
       SetCookieLine{"https://a.test/p",
                     "n=v; Domain=.a.test; Path=/p; Expires=Tue, 14 Nov 2023 22:13:20 GMT; Secure; HttpOnly; SameSite=None"}},
      {"expiry past the year 9999", with(cookie("a.test"), [](WebCookie& c) { c.expiresAt = 1e300; }), "http://a.test/",
       SetCookieLine{"http://a.test/", "n=v; Path=/; Expires=Fri, 31 Dec 9999 23:59:59 GMT"}},
      {"a host that makes no URL", cookie("bad host"), "http://page.test/",
       SetCookieLine{"http://page.test/", "n=v; Path=/"}},
  };
  for (const LineCase& item : cases) {
    EXPECT_EQ(WebCookieConverter::setCookieLine(item.cookie, item.fallbackURL), item.expected) << item.what;
  }
}

TEST(WebCookieConverterTests, refusesCookiesThatWouldRewriteTheirOwnLine) {
  const std::vector<std::pair<const char*, WebCookie>> cases{
      {"semicolon in the value", with(cookie("a.test"), [](WebCookie& c) { c.value = "v; Domain=.test"; })},
      {"semicolon in the name", with(cookie("a.test"), [](WebCookie& c) { c.name = "n;HttpOnly"; })},
      {"equals in the name", with(cookie("a.test"), [](WebCookie& c) { c.name = "a=b"; })},
      {"CR LF in the value", with(cookie("a.test"), [](WebCookie& c) { c.value = "v\r\nSet-Cookie: x=y"; })},
      {"NUL in the value", with(cookie("a.test"), [](WebCookie& c) { c.value = std::string("v\0x", 3); })},
      {"semicolon in the domain", cookie(".a.test; Secure")},
      {"semicolon in the path", cookie("a.test", "/; Domain=.test")},
      {"infinite expiry", with(cookie("a.test"), [](WebCookie& c) { c.expiresAt = std::numeric_limits<double>::infinity(); })},
      {"NaN expiry", with(cookie("a.test"), [](WebCookie& c) { c.expiresAt = std::nan(""); })},
  };
  FakeSetCookieParser parser;
  for (const auto& [what, refused] : cases) {
    EXPECT_EQ(WebCookieConverter::setCookieLine(refused, "http://a.test/"), std::nullopt) << what;
    EXPECT_EQ(WebCookieConverter::httpCookie(refused, "http://a.test/", parser), std::nullopt) << what;
  }
  EXPECT_TRUE(parser.calls().empty());
}

TEST(WebCookieConverterTests, theEngineReadingKeepsTheScope) {
  FakeSetCookieParser parser;
  const auto domainWide = WebCookieConverter::httpCookie(cookie(".example.com"), "http://example.com/p", parser);
  const auto hostOnly = WebCookieConverter::httpCookie(cookie("example.com"), "http://example.com/p", parser);
  ASSERT_TRUE(domainWide && hostOnly);
  EXPECT_EQ(domainWide->domain, ".example.com");
  EXPECT_EQ(hostOnly->domain, "example.com");
}

TEST(WebCookieConverterTests, aCookieTheEngineRefusesIsBuiltFieldByFieldWithItsFlags) {
  FakeSetCookieParser parser;
  parser.refuseEverything(true);
  const WebCookie sessionCookie = with(cookie(""), [](WebCookie& c) {
    c.isHTTPOnly = true;
    c.isSecure = true;
    c.sameSite = "LAX";
    c.expiresAt = 5;
  });
  const auto made = WebCookieConverter::httpCookie(sessionCookie, "http://page.test/x", parser);
  ASSERT_TRUE(made);
  WebHTTPCookie expected = stored("n", "v", "page.test");
  expected.expiresAt = 5.0;
  expected.isSecure = true;
  expected.isHTTPOnly = true;
  expected.sameSite = "Lax";
  EXPECT_EQ(*made, expected);
  // No domain and no host to fall back on: nothing to bind the cookie to.
  EXPECT_EQ(WebCookieConverter::httpCookie(cookie(""), "not a url", parser), std::nullopt);
}

TEST(WebCookieConverterTests, scopeTwinsDifferOnlyInTheirDots) {
  const WebHTTPCookie hostOnly = stored("n", "1", "a.test");
  const WebHTTPCookie domainWide = stored("n", "2", ".a.test");
  EXPECT_TRUE(WebCookieConverter::isScopeTwin(domainWide, hostOnly));
  EXPECT_TRUE(WebCookieConverter::isScopeTwin(hostOnly, domainWide));
  EXPECT_FALSE(WebCookieConverter::isScopeTwin(hostOnly, hostOnly));
  EXPECT_FALSE(WebCookieConverter::isScopeTwin(domainWide, stored("n", "1", "a.test", "/x")));
  EXPECT_FALSE(WebCookieConverter::isScopeTwin(domainWide, stored("m", "1", "a.test", "/")));
  EXPECT_FALSE(WebCookieConverter::isScopeTwin(domainWide, stored("n", "1", "b.test", "/")));
}

class InjectCookiesTests : public ::testing::Test {
 protected:
  void inject(std::vector<WebCookie> cookies, std::string fallbackURL = "http://a.test/") {
    runtime::spawn(env_, env_.mainActor(), "test.injectCookies",
                   WebCookieConverter::injectCookies(std::move(cookies), std::move(fallbackURL),
                                                     engine_.cookies(store_), parser_));
    env_.runUntilIdle();
  }
  void seed(const WebHTTPCookie& stored) {
    engine_.cookies(store_).set(stored, [](Result<void, ui::WebError>) {});
    env_.runUntilIdle();
  }
  // The store calls after the seeding, without the store's id.
  std::vector<std::string> callsSince(std::size_t first) const {
    std::vector<std::string> calls;
    for (std::size_t i = first; i < engine_.storeCalls().size(); ++i) {
      std::string line = engine_.storeCalls()[i];
      const auto id = line.find(" " + store_.text());
      if (id != std::string::npos) line.erase(id, store_.text().size() + 1);
      calls.push_back(line);
    }
    return calls;
  }

  runtime::TestEnv env_;
  ui::MainQueue queue_{env_};
  FakeWebEngine engine_{queue_};
  FakeSetCookieParser parser_;
  Uuid store_ = Uuid::random();
};

TEST_F(InjectCookiesTests, aStoredHostOnlyCookieIsDeletedBeforeItsDomainTwinIsSet) {
  seed(stored("n", "old", "a.test", "/"));
  seed(stored("n", "other", "b.test", "/"));
  const std::size_t first = engine_.storeCalls().size();
  inject({with(cookie(".a.test"), [](WebCookie& c) { c.value = "new"; })});
  EXPECT_EQ(callsSince(first), (std::vector<std::string>{"cookies.getAll", "cookies.remove n", "cookies.set n"}));
  const auto jar = engine_.jar(store_);
  ASSERT_EQ(jar.size(), 2u);
  EXPECT_EQ(jar[0].domain, "b.test");
  EXPECT_EQ(jar[1].domain, ".a.test");
  EXPECT_EQ(jar[1].value, "new");
}

TEST_F(InjectCookiesTests, aSessionHoldingBothScopesWritesBoth) {
  inject({cookie("a.test"), cookie(".a.test"), cookie("c.test")});
  const auto jar = engine_.jar(store_);
  ASSERT_EQ(jar.size(), 3u);
  EXPECT_EQ(jar[0].domain, "a.test");
  EXPECT_EQ(jar[1].domain, ".a.test");
  EXPECT_EQ(jar[2].domain, "c.test");
}

TEST_F(InjectCookiesTests, cookiesTiedToTheBrowserAndUnconvertibleOnesNeverReachTheStore) {
  inject({with(cookie("a.test"), [](WebCookie& c) { c.name = "cf_clearance"; }),
          with(cookie("a.test"), [](WebCookie& c) { c.name = "__cf_bm"; }),
          with(cookie("a.test"), [](WebCookie& c) { c.name = "cf_chl_x"; }),
          with(cookie("a.test"), [](WebCookie& c) { c.value = "v;x=y"; }),
          with(cookie("a.test"), [](WebCookie& c) { c.name = "kept"; })});
  EXPECT_EQ(callsSince(0), (std::vector<std::string>{"cookies.getAll", "cookies.set kept"}));
}

TEST_F(InjectCookiesTests, anEmptyListReadsTheStoreOnceAndWritesNothing) {
  inject({});
  EXPECT_EQ(callsSince(0), (std::vector<std::string>{"cookies.getAll"}));
}

// A browser cookie marked HttpOnly must stay out of page scripts whichever way it was built.
TEST_F(InjectCookiesTests, httpOnlyAndSameSiteReachTheStoreOnBothPaths) {
  for (const bool engineRefuses : {false, true}) {
    SCOPED_TRACE(engineRefuses ? "built field by field" : "read by the engine");
    const Uuid store = Uuid::random();
    FakeSetCookieParser parser;
    parser.refuseEverything(engineRefuses);
    const WebCookie flagged = with(cookie(".a.test"), [](WebCookie& c) {
      c.isHTTPOnly = true;
      c.sameSite = "strict";
    });
    runtime::spawn(env_, env_.mainActor(), "test.injectCookies",
                   WebCookieConverter::injectCookies({flagged}, "http://a.test/", engine_.cookies(store), parser));
    env_.runUntilIdle();
    ASSERT_EQ(parser.calls().size(), 1u);
    const auto jar = engine_.jar(store);
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].domain, ".a.test");
    EXPECT_TRUE(jar[0].isHTTPOnly);
    EXPECT_EQ(jar[0].sameSite, "Strict");
  }
}

// A domain the engine will not read (".bad host") goes the field-by-field way; its expiry comes
// from outside and must reach the store held within the calendar, as the header line holds it.
TEST_F(InjectCookiesTests, anExpiryTheEngineNeverSawIsHeldWithinTheCalendar) {
  struct ExpiryCase {
    const char* what;
    double expiresAt;
    std::optional<double> stored;  // none: the cookie never reaches the store
  };
  const std::vector<ExpiryCase> cases{
      {"far future", 1e300, 253402300799.0},              // 31 Dec 9999 23:59:59 GMT
      {"far past", -1e300, -62135596800.0},               // 01 Jan 0001 00:00:00 GMT
      {"infinite", std::numeric_limits<double>::infinity(), std::nullopt},
      {"NaN", std::nan(""), std::nullopt},
      {"an ordinary date", 1700000000.0, 1700000000.0},
  };
  parser_.refuseEverything(true);
  for (const ExpiryCase& item : cases) {
    for (const WebHTTPCookie& kept : engine_.jar(store_)) {
      engine_.cookies(store_).remove(kept, [](Result<void, ui::WebError>) {});
    }
    env_.runUntilIdle();
    inject({with(cookie(".bad host"), [&](WebCookie& c) { c.expiresAt = item.expiresAt; })});
    const auto jar = engine_.jar(store_);
    if (!item.stored) {
      EXPECT_TRUE(jar.empty()) << item.what;
      continue;
    }
    ASSERT_EQ(jar.size(), 1u) << item.what;
    EXPECT_EQ(jar[0].domain, ".bad host") << item.what;
    EXPECT_EQ(jar[0].expiresAt, item.stored) << item.what;
    // The header line the engine refused said the same date.
    const std::string line = parser_.calls().back().headerValue;
    EXPECT_NE(line.find("Expires=" + WebCookieConverter::httpDate(*item.stored)), std::string::npos) << item.what;
  }
}

TEST_F(InjectCookiesTests, aFailedStoreOperationLeavesTheRestWritten) {
  engine_.failNextStoreOperation(ui::WebError::storeFailed);
  inject({cookie("a.test"), cookie("b.test")});
  const auto jar = engine_.jar(store_);
  ASSERT_EQ(jar.size(), 2u);
}

}  // namespace
}  // namespace zelvora
