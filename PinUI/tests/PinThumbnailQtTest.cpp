// A detail thumbnail painted by the Qt backend offscreen: a wide picture fitted into the top of its
// box (raised to the least height) on the content background, and the application icon, found through a fixture desktop entry, overhanging
// the picture's bottom-right corner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "PinUI/PinColors.hpp"
#include "PinUI/PinThumbnail.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/UI/Qt/DesktopEntryIcons.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using ui::qt::testing::QtTestUi;
using ui::qt::testing::shows;

constexpr ui::Color kRed{1, 0, 0, 1};
constexpr ui::Color kGreen{0, 1, 0, 1};
constexpr ui::Color kWhite{1, 1, 1, 1};

// A data directory with one application, "org.example.Notes", whose icon is a green square.
struct FixtureDesktop {
  FixtureDesktop() : root_(fs::temp_directory_path() / ("zelvora-thumbnail-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_ / "applications");
    fs::create_directories(root_ / "icons/hicolor/scalable/apps");
    std::ofstream(root_ / "applications/org.example.Notes.desktop") << "[Desktop Entry]\nName=Notes\nIcon=notes\n";
    std::ofstream(root_ / "icons/hicolor/scalable/apps/notes.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#00ff00"/></svg>)";
    desktop.installApplication("org.example.Notes", (root_ / "applications/org.example.Notes.desktop").string());
  }
  ~FixtureDesktop() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  fs::path root_;
  desktop::Sim desktop{1};
  ui::qt::DesktopEntryIcons icons{{root_.string()}};
};

ImageRef red(std::size_t width, std::size_t height) {
  PixelImage image(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (std::size_t x = 0; x < width; ++x) {
      row[x * 4 + 2] = 255;
      row[x * 4 + 3] = 255;
    }
  }
  return std::make_shared<const PixelImage>(std::move(image));
}

TEST(PinThumbnailOnQt, ADetailThumbnailPaintsItsPictureAndTheApplicationIconInTheCorner) {
  QtTestUi ui;
  FixtureDesktop fixture;
  AppIconCache cache(*ui.context, fixture.desktop, fixture.icons);
  L10n l10n{fs::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
  const PinThumbnail thumbnail{red(1000, 100), PinThumbnail::Detail{224, 140}, false, false,
                               PinAppIconSource::app("org.example.Notes", "Notes")};

  auto window = ui.context->windows().makeWindow({100, 100, 300, 200}, ui::WindowStyle{});
  window->setOpaque(true);
  window->setBackgroundColor(kWhite);
  auto content = std::make_shared<ui::View>(Rect{0, 0, 300, 200});
  window->setContentView(content);
  window->orderFrontRegardless();
  auto host = ui.context->makeDeclarativeHost(
      [&](const ui::DeclarativeEnvironment&) {
        return ui::VStack({thumbnail.body(cache, l10n), ui::Spacer()}).withAlignment(ui::Alignment::topLeading());
      },
      300);
  ui::qt::showDeclarativeBody(ui.backend, *window, content, *host);
  ui.env.runUntilIdle();  // the icon is looked up and the body rendered again
  ASSERT_NE(cache.cachedIcon("org.example.Notes"), std::nullopt);

  const auto* picture = host->layout().find("PinThumbnail.content");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->frame, (Rect{0, 0, 224, 56}));
  const QImage pixels = ui.grab(*window);
  // The picture is fitted inside that box (224 x 22.4, centred on its middle line at y 28), on the
  // content background.
  EXPECT_TRUE(shows(pixels, 10, 28, kRed));
  EXPECT_TRUE(shows(pixels, 150, 22, kRed));
  EXPECT_TRUE(shows(pixels, 150, 34, kRed));
  EXPECT_TRUE(shows(pixels, 100, 8, PinColor::bgContent().resolved(ui.context->colorContext())));
  EXPECT_TRUE(shows(pixels, 100, 80, kWhite));  // below the box
  // The large icon (32 points) overhangs the corner by 5 points: its middle is at (213, 45).
  EXPECT_TRUE(shows(pixels, 213, 45, kGreen));
  EXPECT_TRUE(shows(pixels, 226, 58, kGreen));
  window->close();
  host.reset();
  ui.env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora
