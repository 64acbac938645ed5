#include "PinUI/PinSourceLabel.hpp"

#include <gtest/gtest.h>

#include "PinUI/UrlComponents.hpp"
#include "PinUI/tests/KeyEchoL10n.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

TEST(DisplayHostTests, showsTheHostWithoutALowerCaseWwwLabel) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"https://www.example.com/a?b#c", "example.com"},
      {"https://WWW.example.com/", "WWW.example.com"},  // compared as written
      {"https://Www.example.com", "Www.example.com"},
      {"https://www2.example.com", "www2.example.com"},
      {"https://www.", ""},  // only the label remains dropped
      {"https://wwwexample.com", "wwwexample.com"},
      {"https://user:secret@docs.example.org:8443/x", "docs.example.org"},
      {"http://[::1]:8080/", "[::1]"},
      {"https://例え.jp/", std::nullopt},  // not a URI: unencoded characters
      {"/tmp/page.html", std::nullopt},   // a file path
      {"file:///tmp/page.html", std::nullopt},  // an empty host
      {"example", std::nullopt},          // a bare word
      {"example.com/path", std::nullopt}, // a relative path, not a host
      {"", std::nullopt},
      {"https://exa mple.com", std::nullopt},
      {"https://example.com:80a/", std::nullopt},
      {"https://[::1/", std::nullopt},
      {"https://example.com/%zz", std::nullopt},
      {"1http://example.com", std::nullopt},
  };
  for (const auto& [address, host] : cases) EXPECT_EQ(displayHost(address), host) << address;
}

TEST(UrlComponentsTests, splitsAnAddressIntoItsParts) {
  const auto parts = UrlComponents::parse("https://example.com:8080/a/b?q=1&r=/x#top");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "https");
  EXPECT_EQ(parts->host, "example.com");
  EXPECT_EQ(parts->port, "8080");
  EXPECT_EQ(parts->path, "/a/b");
  EXPECT_EQ(parts->query, "q=1&r=/x");
  EXPECT_EQ(parts->fragment, "top");

  for (const char* withoutPort : {"https://example.com/a", "https://example.com:/a", "https://[::1]/a"}) {
    const auto address = UrlComponents::parse(withoutPort);
    ASSERT_TRUE(address) << withoutPort;
    EXPECT_EQ(address->port, std::nullopt) << withoutPort;
  }
  EXPECT_EQ(UrlComponents::parse("http://[::1]:8443/")->port, "8443");

  const auto bare = UrlComponents::parse("mailto:someone@example.com");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->host, std::nullopt);
  EXPECT_EQ(bare->path, "someone@example.com");
}

TEST(SourceLabelTests, namesWhereAPinComesFrom) {
  const testing::KeyEchoL10n texts;
  const L10n& l10n = texts.l10n();
  EXPECT_EQ(sourceLabel(testing::capturePin("Notes"), l10n), "Notes");
  EXPECT_EQ(sourceLabel(testing::desktopWidgetPin(), l10n), "window.desktopWidget");
  EXPECT_EQ(sourceLabel(testing::webPin("https://www.example.com/page", "Chromium"), l10n), "example.com");
  EXPECT_EQ(sourceLabel(testing::webPin("not an address", "Chromium"), l10n), "Chromium");
  EXPECT_EQ(sourceLabel(testing::webPin("not an address"), l10n), "");
}

}  // namespace
}  // namespace zelvora
