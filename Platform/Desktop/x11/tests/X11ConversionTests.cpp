// What the backend does with what clients and the server hand it, without a server: text of
// properties, damage rectangles, desktop-file names (pixels of other layouts: X11PixelFormatTests).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "Platform/Desktop/x11/X11Damage.hpp"
#include "Platform/Desktop/x11/X11Pictures.hpp"
#include "Platform/Desktop/x11/X11Processes.hpp"
#include "Platform/Desktop/x11/X11Properties.hpp"

namespace zelvora::desktop::x11 {
namespace {

TEST(X11TextTest, Latin1BecomesUtf8AndBrokenUtf8IsReplaced) {
  EXPECT_EQ(latin1ToUtf8("Caf\xE9 cr\xE8me"), "Café crème");
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Zoë — 東京", "Zoë — 東京"},
      {"cut \xE6\x9D", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
  };
  for (const auto& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
}

TEST(X11DamageTest, RectanglesHeldByOthersAreDropped) {
  std::vector<Rect> rects;
  addCoalesced(rects, Rect(0, 0, 10, 10));
  addCoalesced(rects, Rect(2, 2, 3, 3));     // inside the first
  addCoalesced(rects, Rect(20, 0, 5, 5));
  addCoalesced(rects, Rect(0, 0, 0, 0));     // empty
  addCoalesced(rects, Rect(-5, -5, 40, 40)); // holds both
  EXPECT_EQ(rects, (std::vector<Rect>{Rect(-5, -5, 40, 40)}));
}

TEST(X11ProcessesTest, AWindowClassNamesADesktopFileOnlyAsAPlainName) {
  const auto folder = std::filesystem::temp_directory_path() / ("zelvora-applications-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "gimp.desktop") << "[Desktop Entry]\n";
  std::ofstream(folder / "Org.Example.Tool.desktop") << "[Desktop Entry]\n";
  const X11Processes processes({folder.string()});
  struct Case {
    std::vector<std::string> classNames;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {{"Gimp"}, "gimp"},
      {{"Org.Example.Tool"}, "Org.Example.Tool"},
      {{"unknown", "gimp"}, "gimp"},
      {{"../applications/gimp"}, std::nullopt},
      {{".hidden"}, std::nullopt},
      {{""}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(processes.desktopFileID(0, c.classNames), c.id) << c.classNames.front();
  std::filesystem::remove_all(folder);
  // This very process: running, with a name and an executable.
  EXPECT_TRUE(processes.isRunning(::getpid()));
  EXPECT_TRUE(processes.name(::getpid()));
  EXPECT_EQ(processes.executable(::getpid()), std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_FALSE(processes.isRunning(0));
}

TEST(X11PictureTest, EachPicturePixelShowsThePixelUnderItsCentreOrWhatLiesOutside) {
  // A 4 x 2 image whose pixel (x, y) has blue x, green y.
  PixelImage pixels(4, 2);
  for (std::size_t y = 0; y < 2; ++y) {
    for (std::size_t x = 0; x < 4; ++x) {
      auto* pixel = pixels.row(y).data() + 4 * x;
      pixel[0] = static_cast<std::uint8_t>(x), pixel[1] = static_cast<std::uint8_t>(y), pixel[2] = 9, pixel[3] = 255;
    }
  }
  const std::uint8_t out = 0xEE;
  struct Case {
    const char* picture;
    Rect area;
    std::size_t width, height;
    // The blue and green of each picture pixel, row by row; `out` for outside.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> expected;
  };
  const Case cases[] = {
      {"all of it", Rect(0, 0, 4, 2), 4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"a cut", Rect(1, 1, 2, 1), 2, 1, {{1, 1}, {2, 1}}},
      {"reaching beyond on both sides", Rect(-1, 0, 6, 1), 6, 1, {{out, out}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {out, out}}},
      {"half size", Rect(0, 0, 4, 2), 2, 1, {{1, 1}, {3, 1}}},
      {"twice the size", Rect(2, 0, 2, 1), 4, 2, {{2, 0}, {2, 0}, {3, 0}, {3, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}}},
      {"below it", Rect(0, 2, 2, 1), 2, 1, {{out, out}, {out, out}}},
  };
  for (const auto& c : cases) {
    const auto image = picture(pixels, c.area, c.width, c.height, OutsideColor{out, out, out, out});
    ASSERT_EQ(image.width(), c.width) << c.picture;
    ASSERT_EQ(image.height(), c.height) << c.picture;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> seen;
    for (std::size_t y = 0; y < c.height; ++y) {
      for (std::size_t x = 0; x < c.width; ++x) seen.emplace_back(image.row(y)[4 * x], image.row(y)[4 * x + 1]);
    }
    EXPECT_EQ(seen, c.expected) << c.picture;
  }
}

TEST(X11PictureTest, AConfiguredSizeBeyondAnyDisplaysFrameIsBoundedBeforeAllocating) {
  // A configuration may ask for any size; allocating it as asked would try for more memory than any
  // machine has. No display gives a frame wider or taller than 16384 pixels.
  PixelImage pixels(4, 2);
  const auto image = picture(pixels, Rect(0, 0, 4, 2), std::numeric_limits<std::size_t>::max() / 8, 1, kTransparent);
  EXPECT_EQ(image.width(), 16384u);
  EXPECT_EQ(image.height(), 1u);
}

}  // namespace
}  // namespace zelvora::desktop::x11
