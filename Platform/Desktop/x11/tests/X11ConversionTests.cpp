// What the backend does with what clients and the server hand it, without a server: text of
// properties, pixels of other layouts, damage rectangles, desktop-file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "Platform/Desktop/x11/X11Damage.hpp"
#include "Platform/Desktop/x11/X11Pictures.hpp"
#include "Platform/Desktop/x11/X11Processes.hpp"
#include "Platform/Desktop/x11/X11Properties.hpp"
#include "Platform/Desktop/x11/X11WindowPixels.hpp"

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

TEST(X11PixelConversionTest, EveryLayoutBecomesPremultipliedBGRA) {
  // One pixel, red 0x11, green 0x22, blue 0x33, as each layout stores it.
  xcb_visualtype_t bgr{};
  bgr.red_mask = 0xFF0000, bgr.green_mask = 0xFF00, bgr.blue_mask = 0xFF;
  xcb_visualtype_t rgb{};
  rgb.red_mask = 0xFF, rgb.green_mask = 0xFF00, rgb.blue_mask = 0xFF0000;
  struct Case {
    const char* layout;
    std::uint32_t stored;
    const xcb_visualtype_t* visual;
    std::uint8_t depth;
    bool lsbFirst;
    std::array<std::uint8_t, 4> expected;
  };
  const Case cases[] = {
      {"depth 24: the padding byte becomes opaque", 0x00112233, &bgr, 24, true, {0x33, 0x22, 0x11, 0xFF}},
      {"depth 32: alpha is kept", 0x80112233, &bgr, 32, true, {0x33, 0x22, 0x11, 0x80}},
      {"red in the low byte", 0x00332211, &rgb, 24, true, {0x33, 0x22, 0x11, 0xFF}},
      {"most significant byte first", 0x33221100, &bgr, 24, false, {0x33, 0x22, 0x11, 0xFF}},
  };
  // Two pixels, and a row of over a megabyte whose length is no multiple of a vector step (large
  // pictures are copied another way).
  for (const std::size_t width : {std::size_t{2}, std::size_t{262147}}) {
    for (const auto& c : cases) {
      std::vector<std::uint8_t> source(width * 4);
      for (std::size_t x = 0; x < width; ++x) std::memcpy(source.data() + 4 * x, &c.stored, 4);
      const auto image = convertPixels(source.data(), width * 4, width, 1, c.visual, c.depth, c.lsbFirst);
      ASSERT_EQ(image.width(), width);
      for (const std::size_t x : {std::size_t{0}, width / 2, width - 2, width - 1}) {
        const auto* pixel = image.row(0).data() + 4 * x;
        EXPECT_EQ((std::array<std::uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), c.expected)
            << c.layout << " at " << x << " of " << width;
      }
    }
  }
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
