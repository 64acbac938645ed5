// Freezing a live pin through the whole delegate and the Qt backend offscreen, over the demo
// desktop and the real coordinator: the card menu's freeze item leaves the window showing the still
// of its last frame, and the copy item puts that still on the system clipboard as a PNG.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "PinEngine/PinStore.hpp"
#include "PinEngine/PngCoding.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinWindowController.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::qt::testing::QtTestUi;

// A part of the demo's "Shopping list" window of Notes, saved as a live pin.
PinSpec savedNotesPin() {
  SourceIdentity source("com.zelvora.demo.notes", "Notes", std::string("Shopping list"), Size{520, 380}, std::nullopt);
  return PinSpec(PinID(Uuid::random()), Date{}, "Shopping", std::move(source), TargetSpec::fixedRegion({20, 60, 200, 100}),
                 DisplaySpec({100, 500}, 1.0, Opacity::full, true), false);
}

// The item of that title in the menu or its submenus.
std::shared_ptr<ui::MenuItem> itemTitled(const ui::Menu& menu, const std::string& title) {
  for (const auto& item : menu.items()) {
    if (item->title == title) return item;
    if (item->submenu) {
      if (auto found = itemTitled(*item->submenu, title)) return found;
    }
  }
  return nullptr;
}

bool near(int left, int right) { return std::abs(left - right) <= 2; }

// Whether the pixel (x, y) of a premultiplied BGRA image (opaque here) shows the colour.
bool shows(const PixelImage& image, std::size_t x, std::size_t y, const QColor& colour) {
  const auto pixel = image.row(y).subspan(4 * x, 4);
  return near(pixel[2], colour.red()) && near(pixel[1], colour.green()) && near(pixel[0], colour.blue());
}

class FreezingQtTest : public ::testing::Test {
 protected:
  FreezingQtTest() {
    const std::filesystem::path data = world.folder.path() / "data";
    std::filesystem::create_directories(data);
    PinStore store(data / PinStore::kFileName, [] { return runtime::WallTime{}; });
    EXPECT_TRUE(store.save({pin}));
    parts = std::make_shared<AppShellParts>(world.borrowed(*qt.context));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
  }
  ~FreezingQtTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  std::shared_ptr<PinWindowController> window() const {
    if (delegate->pinWindows().empty()) return nullptr;
    return std::dynamic_pointer_cast<PinWindowController>(delegate->pinWindows().begin()->second->deckWindow());
  }
  // Chooses the item of the pin's card menu, as built now.
  bool choose(PinWindowController& shown, const std::string& title) {
    const auto& provider = shown.content()->contextMenuProvider();
    if (!provider) return false;
    const auto menu = provider();
    const auto item = menu ? itemTitled(*menu, title) : nullptr;
    if (!item || !item->action) return false;
    item->action();
    env.runUntilIdle();
    return true;
  }
  // How many sampled points inside the window show the image's pixel at the same place.
  int matchingPoints(const QImage& grabbed, const PixelImage& image, int& sampled) {
    int matching = 0;
    sampled = 0;
    for (int y = 20; y < 85; y += 9) {
      for (int x = 20; x < 185; x += 11) {
        if (static_cast<std::size_t>(x) >= image.width() || static_cast<std::size_t>(y) >= image.height()) continue;
        ++sampled;
        if (shows(image, x, y, grabbed.pixelColor(x, y))) ++matching;
      }
    }
    return matching;
  }

  QtTestUi qt;
  runtime::TestEnv& env = qt.env;
  testing::ShellTestWorld world{env};
  L10n& l10n = world.l10n;
  PinSpec pin = savedNotesPin();
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(FreezingQtTest, FreezingALivePinShowsItsLastFrameAndCopyPutsThatStillOnTheClipboard) {
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  env.advance(3s);
  const auto shown = window();
  ASSERT_NE(shown, nullptr);

  // The still the window would freeze with now: its last frame, at full resolution.
  ImageRef lastFrame;
  shown->captureFreezeSnapshot([&lastFrame](ImageRef image, Size) { lastFrame = std::move(image); });
  ASSERT_NE(lastFrame, nullptr) << "the live pin shows frames";
  ASSERT_EQ(lastFrame->width(), 200u) << "one pixel a point on the demo desktop";

  ASSERT_TRUE(choose(*shown, L10n::Menu(l10n).freeze()));
  env.advance(1s);
  const auto stored = parts->pinSpec(pin.id);
  ASSERT_TRUE(stored && stored->isFrozen());
  EXPECT_EQ(stored->frozen->contentSize, (Size{200, 100}));
  ASSERT_NE(shown->currentFrozenImage(), nullptr);

  int sampled = 0;
  const int matching = matchingPoints(qt.grab(*shown->panel()), *lastFrame, sampled);
  EXPECT_GT(sampled, 100);
  EXPECT_EQ(matching, sampled) << "the window shows the still of its last frame";

  ASSERT_TRUE(choose(*shown, L10n::Menu(l10n).copyImage()));
  // Read back from the system clipboard ("image/png" and "image/tiff") through the backend.
  std::optional<std::vector<std::uint8_t>> png;
  bool tiff = false;
  for (const auto& item : qt.context->pasteboard().items()) {
    if (item.type == ui::PasteboardType::png) png = item.bytes;
    if (item.type == ui::PasteboardType::tiff) tiff = true;
  }
  ASSERT_TRUE(png.has_value());
  EXPECT_TRUE(tiff);
  const auto copied = decodePng(*png);
  ASSERT_TRUE(copied.has_value());
  ASSERT_EQ(copied->width(), lastFrame->width());
  ASSERT_EQ(copied->height(), lastFrame->height());
  for (std::size_t y = 0; y < copied->height(); ++y) {
    const auto a = copied->row(y);
    const auto b = lastFrame->row(y);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "row " << y;
  }
}

}  // namespace
}  // namespace zelvora
