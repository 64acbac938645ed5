#include <gtest/gtest.h>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/PinAppIcon.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/tests/IconCacheFixture.hpp"

namespace zelvora {
namespace {

using ui::ViewNode;

ui::ImageRef icon(const char* name) {
  ui::Image image;
  image.pixelWidth = 2;
  image.pixelHeight = 2;
  image.rgba.assign(16, 0xff);
  image.name = name;
  return std::make_shared<const ui::Image>(std::move(image));
}

const ui::ImageRef kNotesIcon = icon("notes");

// The desktop with one installed application whose entry has an icon, and the cache over it.
struct IconFixture : testing::IconCacheFixture {
  IconFixture() {
    desktop.installApplication("org.example.Notes", "/apps/org.example.Notes.desktop");
    desktop.installApplication("org.example.Bare", "/apps/org.example.Bare.desktop");
    fileIcons.set("/apps/org.example.Notes.desktop", kNotesIcon);
  }

  // The icon node of a view of `source`, rendered in a host (which runs its task as it renders).
  const ViewNode* render(PinAppIconSource source, PinAppIconSize size = PinAppIconSize::medium) {
    return shown(host(
        [this, source, size](const ui::DeclarativeEnvironment&) { return PinAppIcon{source, size, cache}.body(l10n); },
        100));
  }
  static const ViewNode* shown(const ui::DeclarativeHost& host) { return leaf(host.layout()); }
  static const ViewNode* leaf(const ui::LaidOutNode& laid) {
    if (laid.node && laid.node->kind == ui::NodeKind::image) return laid.node;
    for (const auto& child : laid.children) {
      if (const auto* found = leaf(child)) return found;
    }
    return nullptr;
  }
};

TEST(AppIconCache, TwoViewsOfOneUnknownApplicationShareOneLookupAndBothShowTheIcon) {
  IconFixture fixture;
  const auto source = PinAppIconSource::app("org.example.Notes", "Notes");
  ASSERT_EQ(fixture.render(source)->title, "macwindow");
  ASSERT_EQ(fixture.render(source)->title, "macwindow");
  fixture.test.runUntilIdle();
  for (auto& host : fixture.hosts) {
    host->renderIfNeeded();
    const ViewNode* icon = IconFixture::shown(*host);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->picture, kNotesIcon);
    EXPECT_EQ(icon->accessibilityLabel, "Notes");
  }
  EXPECT_EQ(fixture.fileIcons.requests().size(), 1u);
  EXPECT_EQ(fixture.cache.cachedIcon("org.example.Notes"), kNotesIcon);
  // Known now: a new view shows it in its first render, without another lookup.
  EXPECT_EQ(fixture.render(source)->picture, kNotesIcon);
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.fileIcons.requests().size(), 1u);
}

TEST(AppIconCache, AnApplicationWithoutIconIsMissingAndNeverLookedUpAgain) {
  struct Case {
    const char* bundleID;
    std::size_t lookups;  // file icons asked for
  };
  const Case cases[] = {
      {"org.example.Absent", 0},  // no installed application
      {"org.example.Bare", 1},    // installed, its entry has no icon
  };
  for (const auto& c : cases) {
    IconFixture fixture;
    const auto source = PinAppIconSource::app(c.bundleID, "Absent");
    fixture.render(source);
    fixture.test.runUntilIdle();
    fixture.hosts.back()->renderIfNeeded();
    EXPECT_EQ(IconFixture::shown(*fixture.hosts.back())->title, "macwindow") << c.bundleID;
    EXPECT_EQ(fixture.cache.cachedIcon(c.bundleID), std::nullopt);
    const ViewNode* later = fixture.render(source);
    EXPECT_EQ(later->title, "macwindow");
    fixture.test.runUntilIdle();
    EXPECT_EQ(fixture.fileIcons.requests().size(), c.lookups) << c.bundleID;
  }
}

TEST(AppIconCache, IdentifiersThatAreNoEntryNameAreMissingWithoutAnyLookup) {
  const std::optional<std::string> identifiers[] = {std::nullopt, "", "../../etc/x", "a/b", ".", "..",
                                                    std::string("a\0b", 3)};
  for (const auto& bundleID : identifiers) {
    IconFixture fixture;
    // Even an installed one: the identifier is never used as a name.
    if (bundleID) fixture.desktop.installApplication(*bundleID, "/apps/x.desktop");
    fixture.fileIcons.set("/apps/x.desktop", kNotesIcon);
    EXPECT_EQ(fixture.render(PinAppIconSource::app(bundleID, "X"))->title, "macwindow");
    fixture.test.runUntilIdle();
    std::optional<ui::ImageRef> answer = kNotesIcon;
    auto ask = [&]() -> runtime::Async<void> { answer = co_await fixture.cache.icon(bundleID.value_or("")); };
    runtime::spawn(fixture.test.env(), fixture.test.env().mainActor(), "ask", ask);
    fixture.test.runUntilIdle();
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_TRUE(fixture.fileIcons.requests().empty()) << bundleID.value_or("<none>");
  }
}

TEST(PinAppIconSource, WebPinsShowTheGlobeAndCapturePinsTheirApplication) {
  IconFixture fixture;
  WebPinSpec web;
  web.url = "https://example.com";
  const PinSpec webPin(PinID(Uuid::random()), Date{}, "Site", DisplaySpec(Point{0, 0}, 1.0, Opacity::full, true, false),
                       web);
  const auto source = PinAppIconSource::of(webPin);
  EXPECT_EQ(source, PinAppIconSource::web("https://example.com"));
  const ViewNode* globe = fixture.render(source);
  EXPECT_EQ(globe->title, "globe");

  const PinSpec capture(PinID(Uuid::random()), Date{}, "Notes",
                        SourceIdentity("org.example.Notes", "Notes", std::string("Shopping"), Size{800, 600}, 42u),
                        TargetSpec::window(), DisplaySpec(Point{0, 0}, 1.0, Opacity::full, true, false), false);
  EXPECT_EQ(PinAppIconSource::of(capture), PinAppIconSource::app("org.example.Notes", "Notes"));
  // A site icon is drawn instead of the badge.
  EXPECT_EQ(fixture.render(PinAppIconSource::web("https://example.com", kNotesIcon))->picture, kNotesIcon);
}

TEST(PinAppIcon, SizesHaveTheirSidesRadiiAndBadgeSymbols) {
  struct Case {
    PinAppIconSize size;
    double side, radius, symbol;
  };
  const Case cases[] = {
      {PinAppIconSize::small, 16, 4, 9},
      {PinAppIconSize::medium, 20, 4, 12},
      {PinAppIconSize::large, 32, 7, 19},
  };
  IconFixture fixture;
  for (const auto& c : cases) {
    EXPECT_EQ(points(c.size), c.side);
    EXPECT_EQ(cornerRadius(c.size), c.radius);
    EXPECT_EQ(badgeSymbolSize(c.size), c.symbol);
    // The badge is drawn with them.
    fixture.render(PinAppIconSource::app(std::nullopt, "X"), c.size);
    const auto& laid = fixture.hosts.back()->layout();
    const ui::LaidOutNode* badge = &laid;
    while (badge->node->kind != ui::NodeKind::zstack) badge = &badge->children.front();
    EXPECT_EQ(badge->frame.size, (Size{c.side, c.side}));
    EXPECT_EQ(badge->node->cornerRadius, c.radius);
    EXPECT_EQ(badge->node->children.front().font->size, c.symbol);
  }
}

}  // namespace
}  // namespace zelvora
