// What the deck furniture's tests share: the interface on the manual clock with our symbols, the
// English texts, and an icon source whose cache and lookups the test controls. Test thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "PinCore/testing/FakeOperation.hpp"
#include "PinUI/DeckHandleView.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

class FakeDeckIcons final : public DeckIconSource {
 public:
  explicit FakeDeckIcons(runtime::Env& env) : lookup(env, "icon(forBundleID:)", std::nullopt) {}

  std::map<std::string, ui::ImageRef> cached;
  FakeAsyncOperation<std::optional<ui::ImageRef>, std::string> lookup;

  std::optional<ui::ImageRef> cachedIcon(const std::string& bundleID) const override {
    const auto found = cached.find(bundleID);
    if (found == cached.end()) return std::nullopt;
    return found->second;
  }
  runtime::Async<std::optional<ui::ImageRef>> icon(std::string bundleID) override { return lookup(bundleID); }
};

// A picture standing for an application's icon.
inline ui::ImageRef appIcon(std::string name) {
  auto image = std::make_shared<ui::Image>();
  image->pixelWidth = 32;
  image->pixelHeight = 32;
  image->scale = 2;
  image->name = std::move(name);
  image->rgba.assign(32 * 32 * 4, 200);
  return image;
}

// Routes one mouse event of `type` at `at` through the interface, the pointer moved there first.
inline bool sendMouse(ui::testing::UiTestEnvironment& test, ui::EventType type, Point at) {
  return test.sendMouse(type, at);
}

struct DeckFixture {
  explicit DeckFixture(std::vector<ui::Screen> screens = ui::testing::oneScreen()) : test(std::move(screens)) {
    test.symbols().add(pinSymbolNames());
  }

  ui::Color color(const ui::UiColor& token) { return token.resolved(test.ui().colorContext()); }

  ui::testing::UiTestEnvironment test;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
  FakeDeckIcons icons{test.env()};
};

}  // namespace zelvora::testing
