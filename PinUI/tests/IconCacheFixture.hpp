// What the icon and thumbnail view tests share: the interface on the manual clock, the simulated
// desktop's installed applications, file icons the test sets, the icon cache over them and the
// English texts. Hosts the test makes go first, so their icon tasks end while the cache is there.
// Test thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/UI/testing/FakeFileIcons.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

struct IconCacheFixture {
  ~IconCacheFixture() {
    hosts.clear();
    test.runUntilIdle();
  }
  // Shows `body` in a new host `width` wide; the host lives as long as the fixture.
  ui::DeclarativeHost& host(ui::DeclarativeHost::Body body, double width) {
    hosts.push_back(test.ui().makeDeclarativeHost(std::move(body), width));
    return *hosts.back();
  }

  ui::testing::UiTestEnvironment test;
  desktop::Sim desktop{1};
  ui::testing::FakeFileIcons fileIcons;
  AppIconCache cache{test.ui(), desktop, fileIcons};
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
  std::vector<std::unique_ptr<ui::DeclarativeHost>> hosts;
};

}  // namespace zelvora::testing
